#include "linux/TypedText.h"

#include <linux/input-event-codes.h>

#include <cctype>
#include <cstdlib>

namespace tapvane::linuxkbd {

void TypedText::append(char32_t c) {
    appendUtf16(text_, c);
}

void TypedText::key(std::uint16_t code, int value) {
    const bool down = value != 0;
    switch (code) {
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
        if (value != 2) shifts_ += down ? 1 : -1;
        return;
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
        if (value != 2) controls_ += down ? 1 : -1;
        return;
    case KEY_RIGHTALT:
        altGr_ = down;
        return;
    case KEY_CAPSLOCK:
        if (value == 1) capsLock_ = !capsLock_;
        return;
    default:
        if (down) keyDown(code);
    }
}

void TypedText::keyDown(std::uint16_t code) {
    const KeyStroke stroke{code, shifts_ > 0, altGr_};
    if (controls_ > 0) {
        if (code == KEY_U && shifts_ > 0) entry_ = std::string();
        return;
    }
    if (entry_) {
        if (code == KEY_SPACE) {
            if (!entry_->empty()) append(static_cast<char32_t>(std::strtoul(entry_->c_str(), nullptr, 16)));
            entry_.reset();
        } else if (const auto c = keymap_.character(stroke, capsLock_); c && std::isxdigit(static_cast<int>(*c))) {
            *entry_ += static_cast<char>(*c);
        }
        return;
    }
    if (code == KEY_BACKSPACE) {
        if (!text_.empty()) {
            const bool pair = text_.size() >= 2 && text_.back() >= 0xDC00 && text_.back() <= 0xDFFF;
            text_.resize(text_.size() - (pair ? 2 : 1));
        }
        return;
    }
    if (const auto accent = keymap_.deadAccent(stroke)) {
        dead_ = accent;
        return;
    }
    const auto c = keymap_.character(stroke, capsLock_);
    if (!c) return;
    if (dead_) {
        append(composeAccent(*dead_, *c).value_or(*c));
        dead_.reset();
        return;
    }
    append(*c);
}

} // namespace tapvane::linuxkbd
