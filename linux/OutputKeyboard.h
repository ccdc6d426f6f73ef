// The virtual keyboard as the binding writes it: every key transition goes through here, so that it knows
// at every moment which keys it holds down and can let go of all of them.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace tapvane::linuxkbd {

// Where the key events go: the uinput device, or a test's recorder. Each call is one key event followed by
// its report (EV_SYN), so that every event reaches the readers in order and on its own.
class KeySink {
public:
    virtual ~KeySink() = default;
    // value: 0 up, 1 down, 2 auto-repeat.
    virtual void writeKey(std::uint16_t code, int value) = 0;
};

inline constexpr std::size_t kLinuxKeyCodes = 0x300; // KEY_CNT

class OutputKeyboard {
public:
    explicit OutputKeyboard(KeySink& sink) : sink_(sink) {}

    // A key-down of a key already down goes out as an auto-repeat: the kernel drops a second press.
    void down(std::uint16_t code);
    // Nothing goes out for a key that is not down.
    void up(std::uint16_t code);
    void tap(std::uint16_t code);
    bool isDown(std::uint16_t code) const { return code < kLinuxKeyCodes && held_.test(code); }
    bool anyDown() const { return held_.any(); }
    std::vector<std::uint16_t> heldKeys() const;
    // Lets go of every key it holds.
    void releaseAll();

private:
    KeySink& sink_;
    std::bitset<kLinuxKeyCodes> held_;
};

} // namespace tapvane::linuxkbd
