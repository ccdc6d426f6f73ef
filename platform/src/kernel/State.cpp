/*
 * Holds the one State the kernel's code shares, the note of which device thread each host thread
 * runs, and helpers for lookups, ids, trace lines and text. state() does not take the mutex, so
 * the helpers that reach into it rely on the caller holding the lock. Each trace line starts with
 * its tick, which addTrace reads back when it drops old lines, for traceLines to report.
 */
#include "kernel/State.h"

#include "storage/TextCodec.h"

#include <charconv>
#include <cstdlib>
#include <iterator>

namespace ce::kernel {
namespace {
thread_local Thread* currentThread = nullptr;
} // namespace

State& state() {
    static State s;
    return s;
}

Thread* self() { return currentThread; }
void setSelf(Thread* thread) { currentThread = thread; }

Window* window(HWND hwnd) {
    auto& windows = state().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == windows.end()) return nullptr;
    return it->second.get();
}

Window* topLevelOf(Window* w) {
    while (w != nullptr && w->parent != nullptr) w = w->parent;
    return w;
}

// A window without a parent counts as a child of the desktop, so state().desktop must be set by
// then.
std::vector<Window*>& siblingsOf(Window* w) {
    return w->parent != nullptr ? w->parent->children : state().desktop->children;
}

DWORD newId() {
    DWORD id = state().nextId;
    state().nextId += 4;
    return id;
}

DWORD tickCount() { return static_cast<DWORD>(state().tickBase + state().scheduler.now()); }

void addTrace(std::string line) {
    auto& s = state();
    auto& trace = s.trace;
    if (!trace.on) return;
    DWORD t = static_cast<DWORD>(s.scheduler.now());
    // The empty test keeps a limit of 0 from popping an empty deque; the new line is still added
    // after it.
    while (!trace.lines.empty() && trace.lines.size() >= trace.limit) {
        // strtoull stops at the space after the tick, so a line starting "1500 exit" gives 1500.
        trace.lastDropped = std::strtoull(trace.lines.front().c_str(), nullptr, 10);
        trace.lines.pop_front();
        ++trace.dropped;
    }
    trace.lines.push_back(std::to_string(t) + " " + std::move(line));
}

std::vector<std::string> traceLines(bool take) {
    auto& trace = state().trace;
    std::vector<std::string> lines;
    lines.reserve(trace.lines.size() + 1);
    if (trace.dropped != 0)
        lines.push_back(std::to_string(trace.lastDropped) + " dropped " + std::to_string(trace.dropped) +
                        " earlier lines");
    if (take) {
        std::move(trace.lines.begin(), trace.lines.end(), std::back_inserter(lines));
        trace.lines.clear();
        trace.dropped = 0;
    } else {
        lines.insert(lines.end(), trace.lines.begin(), trace.lines.end());
    }
    return lines;
}

std::string traceText(std::u16string_view text) {
    return ce::storage::toUtf8(ce::storage::withoutLoneSurrogates(text, u'?')).value_or("?");
}

std::string hex(std::uintmax_t value, int digits) {
    // Every trace line has a few of these: formatting them by hand costs a fraction of snprintf.
    char buffer[2 * sizeof value];
    // Two characters per byte hold any value in base 16, so to_chars cannot run out of room.
    // digits is a least width: hex(0x1F, 4) gives 0x001F, and longer values are not cut.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    const auto length = static_cast<int>(end - buffer);
    std::string out = "0x";
    if (digits > length) out.append(static_cast<std::size_t>(digits - length), '0');
    for (const char* c = buffer; c != end; ++c) out += *c >= 'a' ? static_cast<char>(*c - 'a' + 'A') : *c;
    return out;
}

// Only a to z change, so equalsNoCase still tells é from É.
std::u16string foldCase(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

std::u16string fromWide(LPCWSTR s) { return s != nullptr ? std::u16string(s) : std::u16string(); }

} // namespace ce::kernel
