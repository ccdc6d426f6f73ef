// The binding's logic, without a kernel: the hardware key events of the grabbed keyboards in, the engine
// and its queue, the characters typed through the keymap, the virtual keyboard's events out. The layer of
// system calls (KeyboardDaemon) feeds it events and time and writes what it sends to the uinput device.
#pragma once

#include "linux/CharacterTyper.h"
#include "linux/Keymap.h"
#include "linux/LinuxDpad.h"
#include "linux/LinuxEnginePlatform.h"
#include "linux/OutputKeyboard.h"
#include "service/actionmenu/ActionMenu.h"
#include "service/engine/Engine.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace tapvane::linuxkbd {

// Where the layout and the settings come from; asked between keys (no key held) for what has changed.
class ConfigSource {
public:
    virtual ~ConfigSource() = default;
    // Replaces what has changed and read; keeps what does not read.
    virtual void refresh(ServiceKeyLayout& layout, SettingsRecord& record) = 0;
};

// A hardware key event as the recorder gets it: the virtual key, up or down, the time in milliseconds.
using KeyRecorder = std::function<void(std::uint8_t vk, bool up, std::uint64_t ms)>;

enum class KeyOutcome {
    Handled,
    Panic, // Backspace, Escape and Enter are held together: the user wants out
};

class KeyboardCore {
public:
    KeyboardCore(KeySink& sink, const Keymap& keymap, UnicodeEntry entry, CharacterTyper::Report report);
    KeyboardCore(const KeyboardCore&) = delete;
    KeyboardCore& operator=(const KeyboardCore&) = delete;
    ~KeyboardCore();

    ServiceKeyLayout& layout() { return layout_; }
    SettingsRecord& record() { return record_; }
    void setConfigSource(ConfigSource* source) { config_ = source; }
    void setRecorder(KeyRecorder recorder) { recorder_ = std::move(recorder); }

    // One EV_KEY event of input `input` (value 0 up, 1 down, 2 auto-repeat) at `ms` on the monotonic clock.
    KeyOutcome onKey(int input, std::uint16_t code, int value, std::uint64_t ms);
    // Lets the time run to `ms`, firing the timers that fall due.
    void advanceTo(std::uint64_t ms);
    std::optional<std::uint64_t> nextDeadline() const { return platform_.nextDeadline(); }
    // No key is held on any input.
    bool idle() const;
    bool isHeld(int input, std::uint16_t code) const;
    // Asks the configuration for changes, when no key is held.
    void refreshBetweenKeys();
    // The input went away: its held keys go up through the engine, and once nothing is held anywhere
    // every key still down on the virtual keyboard goes up too.
    void inputGone(int input, std::uint64_t ms);
    // The end: every key the engine or the virtual keyboard holds goes up.
    void releaseAll();
    // Caps Lock as the keyboard's LED shows it.
    void setCapsLock(bool on) { platform_.setCapsLock(on); }

    const OutputKeyboard& output() const { return output_; }
    service::Engine& engine() { return engine_; }

private:
    using HeldKeys = std::array<bool, kLinuxKeyCodes>;
    void hardware(std::uint16_t code, bool up);
    bool panicChordHeld() const;

    OutputKeyboard output_;
    CharacterTyper typer_;
    LinuxEnginePlatform platform_;
    ServiceKeyLayout layout_;
    SettingsRecord record_; // all zero, so disabled, until a settings file is read
    ServiceExceptionList exceptions_; // always empty: no application can be told apart
    service::Engine engine_;
    LinuxActionMenuPlatform menuPlatform_;
    service::ActionMenu actionMenu_;
    LinuxDpadKeys dpad_;
    ConfigSource* config_ = nullptr;
    KeyRecorder recorder_;
    std::map<int, HeldKeys> heldPerInput_;
    std::array<std::uint8_t, kLinuxKeyCodes> heldCount_{}; // on how many inputs each key is held
};

} // namespace tapvane::linuxkbd
