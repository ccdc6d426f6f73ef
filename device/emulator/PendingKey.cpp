/*
 * Turns the service's live state into the page's pending message in two steps. The describer
 * copies the engine's state, the timeouts and actions, and what the layout gives for the pending
 * key into the JSON of the service's window. Later pendingView works from that JSON and the clock
 * reading it is handed, without touching the service's objects. Fields the describer left out fall
 * back to defaults that read as no pending key, so its registration has to come first.
 */
#include "device/emulator/PendingKey.h"

#include "core/Inspect.h"
#include "device/emulator/DeviceFacts.h"
#include "service/engine/Timers.h"
#include "service/host/ServiceHost.h"
#include "service/host/ServiceProgram.h"
#include "shared/Commands.h"
#include "ui/controls/Utf8.h"

#include <ce/windows.h>

#include <mutex>

namespace tapvane::emulator {
namespace {

using nlohmann::json;
using service::KeyState;

void describeService(HWND, json& state) {
    const service::ServiceHost* host = service::runningServiceHost();
    if (host == nullptr) return;
    const service::EngineState& engine = host->engine().state();
    const SettingsRecord& record = host->record();
    // Read together with lastUpTick below, so that pendingView can take the time since the release
    // from two values of the same tick clock.
    state["tickCount"] = GetTickCount();
    state["engine"] = {{"pendingKey", engine.pendingKey},
                       {"pendingSet", engine.pendingSet},
                       {"keyState", static_cast<int>(engine.keyState)},
                       {"cycleIndex", engine.cycleIndex},
                       {"producedFlag", engine.producedFlag},
                       {"lastUpTick", engine.lastUpTick}};
    state["settings"] = {{"doubleClickAction", record.doubleClickAction},
                         {"doubleClickTimeout", record.doubleClickTimeout},
                         {"holdAction", record.holdAction},
                         {"holdTimeout", record.holdTimeout}};
    const unsigned vk = engine.pendingKey;
    const unsigned set = engine.pendingSet;
    // Guards the layout's tables against an index out of range. Without "gives", every code reads
    // as null and the string as empty.
    if (vk == 0 || vk >= kVirtualKeys || set >= kKeySets) return;
    const ServiceKeyLayout& layout = host->layout();
    const char16_t* string = layout.string[set][vk].get();
    state["gives"] = {{"shift", codeJson(layout.shiftCode[set][vk])},
                      {"option", codeJson(layout.optionCode[set][vk])},
                      {"string", ce::ui::toUtf8(std::u16string_view(string != nullptr ? string : u"",
                                                                    string != nullptr ? layout.stringLength[set][vk] : 0))}};
}

// Returns null for None and for any number that is no known action, so callers test one case for
// "does nothing".
const char* actionName(std::uint64_t action) {
    switch (static_cast<KeyAction>(action)) {
    case KeyAction::Option: return "option";
    case KeyAction::Capital: return "capital";
    case KeyAction::Cycle: return "cycle";
    case KeyAction::None: break;
    }
    return nullptr;
}

// What an action gives for the pending key: its code, or null when the layout gives the key none.
json actionCode(const char* action, const json& gives) {
    if (action == nullptr) return nullptr;
    if (std::string_view(action) == "option") return gives.value("option", json());
    if (std::string_view(action) == "capital") return gives.value("shift", json());
    // A cycle has no single code: its string is sent with the hold instead, and as a double-click
    // action it yields no second press.
    return nullptr;
}

// The result points into the window's JSON, so it is valid no longer than that tree.
const json* findTimer(const json& window, std::uint64_t id) {
    const auto timers = window.find("timers");
    if (timers == window.end() || !timers->is_array()) return nullptr;
    for (const auto& timer : *timers)
        if (timer.value("id", std::uint64_t{0}) == id) return &timer;
    return nullptr;
}

} // namespace

void registerServiceDescriber() {
    static std::once_flag once;
    // Every boot calls this, but the describer is registered once per process.
    std::call_once(once, [] { ce::inspect::registerDescriber(std::u16string(kServiceWindowClass), &describeService); });
}

PendingView pendingView(const json* serviceWindow, std::uint64_t now) {
    // The message starts with a null key, and the details gather in a local one. Each early return
    // below therefore says that nothing is undecided, even when part of the key was already filled
    // in.
    PendingView view{json{{"type", "pending"}, {"now", now}, {"key", nullptr}}, std::nullopt};
    if (serviceWindow == nullptr) return view;
    const json state = serviceWindow->value("state", json::object());
    const json engine = state.value("engine", json::object());
    const json settings = state.value("settings", json::object());
    const json gives = state.value("gives", json::object());
    const auto vk = engine.value("pendingKey", std::uint64_t{0});
    const auto keyState = static_cast<KeyState>(engine.value("keyState", 0));
    if (vk == 0 || keyState == KeyState::Idle) return view;

    json key{{"vk", vk}, {"set", engine.value("pendingSet", 0)}};
    // The double-click result is the same whether the key is still held or already released.
    const char* doubleClick = actionName(settings.value("doubleClickAction", 0));
    const json secondCode = actionCode(doubleClick, gives);
    key["secondPress"] = secondCode.is_null() ? json(nullptr) : json{{"action", doubleClick}, {"code", secondCode}};
    const char* hold = actionName(settings.value("holdAction", 0));
    const std::string string = gives.value("string", "");
    const bool cycles = hold != nullptr && std::string_view(hold) == "cycle";
    key["hold"] = nullptr;

    if (keyState == KeyState::HoldWait) {
        // A timer's id is its kind's base plus the key code, so another key's timer is not
        // mistaken for this one's.
        const json* holdTimer = findTimer(*serviceWindow, service::TIMER_HOLD + vk);
        const json* repeatTimer = findTimer(*serviceWindow, service::TIMER_CYCLE_REPEAT + vk);
        const json* timer = holdTimer != nullptr ? holdTimer : repeatTimer;
        if (timer == nullptr) return view; // the hold is over and its result out: decided
        const auto due = timer->value("due", std::uint64_t{0});
        key["wait"] = cycles && (engine.value("producedFlag", false) || timer == repeatTimer) ? "cycle" : "hold";
        key["due"] = due;
        // Capped so that the unsigned subtraction cannot wrap: due 5300 with period 300 gives
        // 5000, due 200 gives 0.
        key["since"] = due - std::min<std::uint64_t>(due, timer->value("period", std::uint64_t{0}));
        if (cycles) {
            // The index counts the string's UTF-16 units, as the engine steps through them.
            key["hold"] = {{"action", "cycle"}, {"code", nullptr}, {"string", string},
                           {"next", timer == repeatTimer ? 0 : engine.value("cycleIndex", -1) + 1}};
        } else if (const json code = actionCode(hold, gives); !code.is_null()) {
            // When the action has no code, hold stays null but the wait is still reported.
            key["hold"] = {{"action", hold}, {"code", code}};
        }
    } else {
        // Waiting for the second press: a key held back by the service has its own timer; one that typed
        // itself waits without one, until doubleClickTimeout after its release.
        if (key["secondPress"].is_null()) return view;
        // This timer's firing ends the wait by itself, so endsUnannounced stays empty when it is
        // found.
        const json* timer = findTimer(*serviceWindow, service::TIMER_DOUBLE_CLICK + vk);
        const auto timeout = settings.value("doubleClickTimeout", std::uint64_t{0});
        std::uint64_t due = 0;
        if (timer != nullptr) {
            due = timer->value("due", std::uint64_t{0});
        } else {
            // The tick count wraps at 2^32; the difference taken in 32 bits survives it.
            const auto sinceRelease = static_cast<std::uint32_t>(state.value("tickCount", std::uint64_t{0}) -
                                                                 engine.value("lastUpTick", std::uint64_t{0}));
            if (sinceRelease > timeout) return view; // too late for a second press: decided
            // With a timeout of 300, a release 120 ms ago and now at 10000, due is 10180 and the
            // watcher looks again at 10181. There 301 ms have passed, more than the timeout, and
            // the key becomes null.
            due = now + (timeout - sinceRelease);
            view.endsUnannounced = due + 1; // a press at `due` itself is still a second click
        }
        key["wait"] = "doubleClick";
        key["due"] = due;
        key["since"] = due - std::min(due, timeout);
    }
    view.message["key"] = std::move(key);
    return view;
}

} // namespace tapvane::emulator
