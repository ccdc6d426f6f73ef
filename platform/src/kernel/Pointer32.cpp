#include <ce/pointer32.h>

#include <map>
#include <mutex>

namespace {

// Tokens start well above the small values that a caller might write by mistake for a length or a flag.
constexpr DWORD FIRST_TOKEN = 0x00100000;

struct Entry {
    const void* address = nullptr;
    unsigned count = 0;
};

std::mutex mutex;
std::map<DWORD, Entry>& byToken() {
    static std::map<DWORD, Entry> map;
    return map;
}
std::map<const void*, DWORD>& byAddress() {
    static std::map<const void*, DWORD> map;
    return map;
}
DWORD nextToken = FIRST_TOKEN;

} // namespace

DWORD Ptr32FromAddress(const void* address) {
    if (address == nullptr) return 0;
    std::lock_guard lock(mutex);
    auto [it, added] = byAddress().try_emplace(address, 0);
    if (added) {
        // Tokens of released addresses are handed out again only after the whole range has been used.
        while (nextToken == 0 || byToken().contains(nextToken)) nextToken = nextToken == 0 ? FIRST_TOKEN : nextToken + 1;
        it->second = nextToken++;
        byToken()[it->second] = {address, 0};
    }
    ++byToken()[it->second].count;
    return it->second;
}

void* AddressFromPtr32(DWORD value) {
    std::lock_guard lock(mutex);
    auto it = byToken().find(value);
    return it == byToken().end() ? nullptr : const_cast<void*>(it->second.address);
}

void ReleasePtr32(DWORD value) {
    std::lock_guard lock(mutex);
    auto it = byToken().find(value);
    if (it == byToken().end() || --it->second.count > 0) return;
    byAddress().erase(it->second.address);
    byToken().erase(it);
}
