/*
 * Turns key events from several keyboards into one stream for the engine. Each input has its own
 * table of held keys, and a count per key across the inputs decides when a key really goes down or
 * up. Keys with a virtual key code go to the engine's platform, and the others straight to the
 * virtual keyboard. Every event first moves the clock forward, so callers must pass times in
 * order. The configuration is read again only while no key is held.
 */
#include "linux/KeyboardCore.h"

#include "linux/LinuxKeyCodes.h"

#include <linux/input-event-codes.h>

#include <algorithm>

namespace tapvane::linuxkbd {
namespace {

constexpr int kValueUp = 0;
constexpr int kValueDown = 1;

// Held together, they end the binding.
constexpr std::uint16_t kPanicChord[] = {KEY_BACKSPACE, KEY_ESC, KEY_ENTER};

} // namespace

// Members are built in the order of their declaration, so the Caps Lock callback refers to a
// platform that does not exist yet; it may run only after construction. The platform and the
// engine need each other, hence the attach in the body.
KeyboardCore::KeyboardCore(KeySink& sink, const Keymap& keymap, UnicodeEntry entry,
                           CharacterTyper::Report report)
    : output_(sink),
      typer_(output_, keymap, entry, [this] { return platform_.capsLockOn(); }, std::move(report)),
      platform_(output_, typer_), engine_(layout_, record_, exceptions_, platform_),
      actionMenu_(engine_, record_, platform_, menuPlatform_), dpad_(actionMenu_) {
    platform_.attach(engine_);
    engine_.setDpadKeys(dpad_);
}

KeyboardCore::~KeyboardCore() {
    // The D-pad object is destroyed before the engine, which must not keep pointing to it.
    engine_.clearDpadKeys();
}

bool KeyboardCore::idle() const {
    return std::all_of(heldCount_.begin(), heldCount_.end(), [](std::uint8_t n) { return n == 0; });
}

bool KeyboardCore::isHeld(int input, std::uint16_t code) const {
    const auto found = heldPerInput_.find(input);
    return found != heldPerInput_.end() && code < kLinuxKeyCodes && found->second[code];
}

void KeyboardCore::refreshBetweenKeys() {
    if (config_ != nullptr && idle()) config_->refresh(layout_, record_);
}

void KeyboardCore::advanceTo(std::uint64_t ms) {
    platform_.runTimersUntil(ms);
}

KeyOutcome KeyboardCore::onKey(int input, std::uint16_t code, int value, std::uint64_t ms) {
    if (code >= kLinuxKeyCodes) return KeyOutcome::Handled;
    // Timers due before this event fire first, so the engine sees both in the order they happened.
    advanceTo(ms);
    HeldKeys& held = heldPerInput_[input];
    if (value == kValueUp) {
        // A key that went down before the grab is not ours to release.
        if (!held[code]) return KeyOutcome::Handled;
        held[code] = false;
        // Still held on another keyboard: the key stays down.
        if (--heldCount_[code] != 0) return KeyOutcome::Handled;
        hardware(code, true);
        refreshBetweenKeys();
        return KeyOutcome::Handled;
    }
    if (!held[code]) {
        // A first key-down, the end of the time between keys.
        if (idle()) refreshBetweenKeys();
        held[code] = true;
        // Already held on another keyboard: the key is down already.
        if (heldCount_[code]++ != 0) return KeyOutcome::Handled;
        // The key that completes the chord is marked as held but not passed on. The caller has to
        // end the binding.
        if (value == kValueDown && panicChordHeld()) return KeyOutcome::Panic;
    }
    // Auto-repeats of a held key skip the block above and arrive here as further key-downs.
    hardware(code, false);
    return KeyOutcome::Handled;
}

void KeyboardCore::hardware(std::uint16_t code, bool up) {
    const auto vk = virtualKeyOf(code);
    if (!vk) {
        // A key the engine never sees passes as it is.
        if (up) {
            output_.up(code);
        } else {
            output_.down(code);
        }
        return;
    }
    if (recorder_) recorder_(*vk, up, platform_.now());
    platform_.hardwareKey(*vk, code, up);
}

bool KeyboardCore::panicChordHeld() const {
    return std::all_of(std::begin(kPanicChord), std::end(kPanicChord),
                       [this](std::uint16_t code) { return heldCount_[code] != 0; });
}

void KeyboardCore::inputGone(int input, std::uint64_t ms) {
    advanceTo(ms);
    const auto found = heldPerInput_.find(input);
    if (found != heldPerInput_.end()) {
        for (std::size_t code = 0; code < kLinuxKeyCodes; ++code) {
            if (!found->second[code]) continue;
            found->second[code] = false;
            // Keys still held on another input stay down; the rest go up by the same path as a
            // real release.
            if (--heldCount_[code] == 0) hardware(static_cast<std::uint16_t>(code), true);
        }
        heldPerInput_.erase(found);
    }
    if (idle()) releaseAll();
}

void KeyboardCore::releaseAll() {
    // The virtual keyboard comes last, so that it also lifts whatever the two steps before have
    // sent down and left there.
    engine_.releaseHeldKeys();
    platform_.drain();
    output_.releaseAll();
}

} // namespace tapvane::linuxkbd
