// Plays key scripts into a fresh engine (and, when asked, the action menu) on the recording double and
// turns what happened into a trace of short lines, one a decision or call:
//   "d:E pass", "u:Q swallow", "[ swallow"   hook decision of a key-down, key-up, bracket event
//   "~d:Q pass"                              an injected event looped back into the hook
//   "+d:Shift", "+u:Q", "+[", "+]"           injected key events (silent down, up; brackets are vk 0)
//   "erase", "char:E"                        posted Backspace, posted character
//   "set:hold:E/200", "kill:dclick:Q", "fire:holdoff"   timers set, killed, fired
//   "capture:h9 d:E"                         a key event forwarded to a capture window
//   "post:1136 h1 0x80", "menu:...", "setsel:h1 0,-1", "save:cursorMode=1"   action menu
// Script tokens (whitespace-separated): d:KEY u:KEY s:KEY (a WM_SYSKEYDOWN), each with a leading ~ for an
// injected event, t:MS tick:N focus:N
// capture:N reply:N gone:N; KEY is a name (A-Z, 0-9, Shift, Control, CapsLock, Enter, Left, Up, Right,
// Down, Delete) or 0x followed by hex digits.
#pragma once

#include "service/actionmenu/ActionMenu.h"
#include "service/engine/Engine.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"
#include "tests/service/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::service::testing {

// The windows of the harness: h1 and h3 belong to process 10 ("\Windows\notes.exe") and have a caret,
// h2 belongs to process 20 ("\Windows\home.exe") and has none.
inline constexpr std::uintptr_t kNotesWindow = 1;
inline constexpr std::uintptr_t kHomeWindow = 2;
inline constexpr std::uintptr_t kSecondNotesWindow = 3;
inline constexpr DWORD kCaretPosition = 30 | (50 << 16);

void setString(ServiceKeyLayout& layout, int set, unsigned vk, std::u16string_view text);
KeyCode charCode(char16_t c);
KeyCode vkeyCode(unsigned vk);

// The keys most scenarios use (the characters they produce in brackets):
//   E  Char  set 0: shift E, option 3, string "eE1"; set 1: shift e, option #
//   Q  VKey  set 0: shift VKey Q (itself), option 1, string "qQ1"; set 1: shift q, option !
//   F  VKey, no codes, faked with G        G  Char, shift G, option 7
//   Z  VKey, no codes, faked with nothing  C  Char, no codes, faked with X (a Char key is never faked)
//   W  VKey, shift W, option 2, faked with V
//   Y  VKey, shift Y, option 6, faked with nothing
//   R  Char, option 4 only                 M  not configured
void defineStandardKeys(ServiceKeyLayout& layout);

class EngineHarness {
public:
    EngineHarness();

    // Connect the action menu to the engine's D-pad calls and the posted menu message.
    void withActionMenu();

    // Play a script; a bad token fails the test.
    void run(std::string_view script);
    // One hook call, and then the injected events (when looping back) and the posted messages.
    bool key(UINT message, unsigned vk, bool injected = false);
    void advance(std::uint64_t ms);
    // The service stops: the engine lets go of what it holds, and its key events come back as after a key.
    void stop();

    // The trace since log entry `from`.
    std::vector<std::string> trace(std::size_t from = 0) const;
    // A long stretch of time produces nothing more and leaves no timer running and no injected modifier
    // held down.
    ::testing::AssertionResult quietAfterLongPause();

    ServiceKeyLayout layout;
    SettingsRecord record;
    ServiceExceptionList exceptions;
    RecordingPlatform device;
    Engine engine;
    std::unique_ptr<ActionMenu> actionMenu;
    // Injected key events come back through the hook after the current event, as on the device.
    bool loopback = false;

private:
    bool hook(UINT message, unsigned vk, bool injected);
    void deliverPending();
    void updateKeyState(UINT message, unsigned vk);
    bool play(std::string_view token);

    bool delivering_ = false;
};

} // namespace tapvane::service::testing
