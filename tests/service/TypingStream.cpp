/*
 * Turns a repeated English text into a reproducible list of key events and plays such events into
 * the engine against the recording platform. The exception list and the windows belong together:
 * window 3 runs the listed executable, and the stream moves the focus round all four windows by
 * number, so they must be added before playing. Time, focus and key states live in the platform
 * double and not in the player, so each event builds on those played before it.
 */
#include "tests/service/TypingStream.h"

#include "service/actionmenu/MenuCommands.h"

#include <ce/keyboard.h>
#include <ce/messages.h>

#include <random>
#include <string>
#include <string_view>

namespace tapvane::service::testing {

namespace {

constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);
constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr std::uintptr_t kWindows = 4;

constexpr std::string_view kText =
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs, 12 times! "
    "Sphinx of black quartz, judge my vow. How vexingly quick daft zebras jump; 3 of them. ";

// Writes set 0 only. make_unique zeroes the extra element, so the copy ends in a zero that
// stringLength does not count. The length is kept in 8 bits, which limits a text to 255
// characters.
void setCycle(ServiceKeyLayout& layout, unsigned vk, std::u16string_view text) {
    auto copy = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), copy.get());
    layout.string[0][vk] = std::move(copy);
    layout.stringLength[0][vk] = static_cast<std::uint8_t>(text.size());
}

// Both cases of a letter give the same key, since virtual key codes of letters are the capital
// ASCII codes. The exclamation mark maps to the 1 key, and what is not listed, the space included,
// becomes VK_SPACE.
unsigned keyOf(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c);
    switch (c) {
    case ',':
        return VK_OEM_COMMA;
    case '.':
        return VK_OEM_PERIOD;
    case ';':
        return VK_OEM_1;
    case '!':
        return '1';
    default:
        return VK_SPACE;
    }
}

} // namespace

void defineTypingLayout(ServiceKeyLayout& layout) {
    for (unsigned vk = 'A'; vk <= 'Z'; ++vk) {
        const auto lower = static_cast<char16_t>(vk - 'A' + 'a');
        const auto upper = static_cast<char16_t>(vk);
        const bool vkey = vk == 'J' || vk == 'Q' || vk == 'X' || vk == 'Z';
        for (int set = 0; set < kKeySets; ++set) {
            layout.keyType[set][vk] = vkey ? kVKey : kChar;
            layout.shiftCode[set][vk] = {static_cast<std::uint16_t>(CodeType::Char),
                                         set == 0 ? upper : lower};
            // The option digit is the letter's position modulo 10, so A gives 0, J gives 9 and K
            // starts again at 0.
            layout.optionCode[set][vk] = {static_cast<std::uint16_t>(CodeType::Char),
                                          static_cast<std::uint16_t>(u'0' + (vk - 'A') % 10)};
        }
    }
    for (const char vowel : std::string_view("AEIOU")) {
        const auto vk = static_cast<unsigned>(vowel);
        const auto lower = static_cast<char16_t>(vk - 'A' + 'a');
        setCycle(layout, vk, std::u16string{lower, static_cast<char16_t>(vk), u'1'});
    }
    layout.fakeFlag['K'] = 1;
    layout.fakeCode['K'] = 'C';
}

ServiceExceptionList typingExceptionList() {
    ServiceExceptionList list;
    for (int i = 1; i < 20; ++i) {
        const std::string path = "\\Program Files\\Application " + std::to_string(i) + "\\app.exe";
        list.paths.emplace_back(path.begin(), path.end());
    }
    list.paths.emplace_back(u"\\Program Files\\Games\\Excluded.exe");
    return list;
}

// The path of process 30 differs from the last entry of typingExceptionList only in letter case,
// so window 3 is excluded only when paths are compared without regard to case.
void addTypingWindows(RecordingPlatform& device) {
    device.addProcess(10, u"\\Windows\\notes.exe");
    device.addProcess(20, u"\\Windows\\home.exe");
    device.addProcess(30, u"\\PROGRAM FILES\\GAMES\\EXCLUDED.EXE");
    device.addProcess(40, u"\\Program Files\\Mail\\mail.exe");
    for (std::uintptr_t w = 1; w <= kWindows; ++w) {
        device.addWindow({w, static_cast<DWORD>(10 * w), 30 | (50 << 16), RECT{0, 22, 240, 294}});
    }
    device.focus = windowHandle(1);
}

std::vector<StreamEvent> makeTypingStream(std::size_t keystrokes, std::uint32_t seed) {
    std::minstd_rand random(seed);
    // Both bounds are included. The standard fixes the sequence of minstd_rand but not the results
    // of its distributions, so the plain remainder keeps a seed's stream the same on every
    // library. Adding, dropping or reordering a call changes all later events.
    const auto between = [&random](std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(random() % (high - low + 1));
    };
    std::vector<StreamEvent> stream;
    stream.reserve(keystrokes * 4);
    std::uintptr_t focus = 1;
    std::size_t untilFocusChange = between(30, 60);
    const auto press = [&stream](unsigned vk, std::uint32_t delay, std::uintptr_t newFocus = 0) {
        stream.push_back({WM_KEYDOWN, vk, delay, newFocus});
    };
    const auto release = [&stream](unsigned vk, std::uint32_t delay) {
        stream.push_back({WM_KEYUP, vk, delay, 0});
    };

    for (std::size_t i = 0; i < keystrokes; ++i) {
        const char c = kText[i % kText.size()];
        const unsigned vk = keyOf(c);
        std::uintptr_t newFocus = 0;
        // The counter restarts at 30 or more, so it reaches 0 without wrapping below it. The focus
        // goes 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 is 1.
        if (--untilFocusChange == 0) {
            focus = focus % kWindows + 1;
            newFocus = focus;
            untilFocusChange = between(30, 60);
        }
        const std::uint32_t gap = between(40, 250);
        const bool capital = c >= 'A' && c <= 'Z';
        // The focus change belongs to the first event of a keystroke. When that is Shift, newFocus
        // is cleared so that the letter does not carry it again.
        if (capital) {
            press(VK_SHIFT, gap, newFocus);
            newFocus = 0;
        }
        const std::uint32_t kind = between(0, 99);
        if (kind < 2) {
            // The D-pad under the selection modifier: a selection and the action menu.
            press(VK_CAPITAL, capital ? 30 : gap, newFocus);
            press(VK_LEFT, between(60, 120));
            release(VK_LEFT, between(60, 120));
            press(VK_RETURN, between(60, 120));
            release(VK_RETURN, between(60, 120));
            release(VK_CAPITAL, between(30, 60));
            press(vk, between(40, 120));
            release(vk, between(60, 130));
        } else if (kind < 12) {
            // A hold, with the keyboard's auto-repeat after 300 ms.
            const std::uint32_t held = between(250, 900);
            press(vk, capital ? 30 : gap, newFocus);
            std::uint32_t at = 300;
            std::uint32_t last = 0;
            // Delays count from the previous event, hence at - last. For held = 520 the repeats
            // fall at 300, 400 and 500 ms, with delays 300, 100 and 100, and the release follows
            // 20 ms later. For held = 300 or less there is no repeat, and the release waits the
            // whole time.
            for (; at < held; at += 100) {
                press(vk, at - last);
                last = at;
            }
            release(vk, held - last);
        } else if (kind < 20) {
            // A double click.
            press(vk, capital ? 30 : gap, newFocus);
            release(vk, between(50, 110));
            press(vk, between(40, 120));
            release(vk, between(50, 110));
        } else {
            press(vk, capital ? 30 : gap, newFocus);
            release(vk, between(60, 130));
        }
        if (capital) release(VK_SHIFT, 20);
    }
    return stream;
}

std::uint16_t typingHoldAction(std::size_t index) {
    constexpr std::size_t kStretch = 5'000;
    // Events 0 to 4999 give 1, 5000 to 9999 give 2, 10000 to 14999 give 3, and 15000 starts again
    // at 1.
    return static_cast<std::uint16_t>(1 + (index / kStretch) % 3);
}

bool StreamPlayer::play(const StreamEvent& event) {
    // Timers that fall due during the delay fire first, while the old window still has the focus.
    // Moving the focus earlier would run them against the wrong window.
    device_.advance(event.delay, [this](UINT_PTR id) { engine_.onTimer(id); });
    if (event.focus != 0) device_.focus = windowHandle(event.focus);
    const KBDLLHOOKSTRUCT record{event.vk, 0, 0, static_cast<DWORD>(device_.now), 0};
    const bool swallow = engine_.onKeyEvent(event.message, record);
    // The key state changes only after the engine has seen the event, and a swallowed event leaves
    // it as it was.
    if (!swallow && event.vk < 256) device_.keyDown[event.vk] = event.message == WM_KEYDOWN;
    // Injected events are not looped back here; menu requests are served as the service window would.
    device_.injected.clear();
    while (!device_.posted.empty()) {
        const auto posted = device_.posted.back();
        // The message is copied and removed before it is served, so a message posted by the action
        // menu meanwhile stays in the queue for a later turn of the loop. Messages other than the
        // menu request are dropped.
        device_.posted.pop_back();
        if (posted.message == WM_SHOW_ACTION_MENU && actionMenu_ != nullptr) {
            actionMenu_->showActionMenu(reinterpret_cast<HWND>(posted.wParam), posted.lParam);
        }
    }
    return swallow;
}

} // namespace tapvane::service::testing
