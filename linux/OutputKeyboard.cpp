#include "linux/OutputKeyboard.h"

namespace tapvane::linuxkbd {

namespace {
constexpr int kKeyUp = 0;
constexpr int kKeyDown = 1;
constexpr int kKeyRepeat = 2;
} // namespace

void OutputKeyboard::down(std::uint16_t code) {
    if (code >= kLinuxKeyCodes) return;
    const int value = held_.test(code) ? kKeyRepeat : kKeyDown;
    held_.set(code);
    sink_.writeKey(code, value);
}

void OutputKeyboard::up(std::uint16_t code) {
    if (!isDown(code)) return;
    held_.reset(code);
    sink_.writeKey(code, kKeyUp);
}

void OutputKeyboard::tap(std::uint16_t code) {
    down(code);
    up(code);
}

std::vector<std::uint16_t> OutputKeyboard::heldKeys() const {
    std::vector<std::uint16_t> keys;
    for (std::size_t code = 0; code < kLinuxKeyCodes; ++code)
        if (held_.test(code)) keys.push_back(static_cast<std::uint16_t>(code));
    return keys;
}

void OutputKeyboard::releaseAll() {
    for (const std::uint16_t code : heldKeys())
        up(code);
}

} // namespace tapvane::linuxkbd
