// A layout, a settings record and a stream of key events with times, read from arbitrary bytes: the input
// of the engine's fuzz target, and (from seeded random bytes) of the whole-device variant in the tests.
// Every byte string reads as some story; missing bytes read as zero.
#pragma once

#include "shared/KeyCode.h"
#include "shared/SettingsRecord.h"

#include <ce/keyboard.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tapvane::fuzz {

// The keys a story presses and defines; they meet often enough for the engine's rules to interact.
inline constexpr std::array<BYTE, 32> kStoryKeys = {
    0x00,     'A',       'B',        'C',        'E',     'F',    'Q',       'W',
    'X',      'Z',       '1',        VK_SHIFT,   VK_CONTROL, VK_CAPITAL, VK_RETURN, VK_LEFT,
    VK_UP,    VK_RIGHT,  VK_DOWN,    VK_DELETE,  0x20,    0x08,   'J',       0x12,
    'G',      'H',       'I',        'K',        'M',     'R',    'Y',       '0',
};

struct StoryKey {
    int set = 0;
    BYTE vk = 0;
    CodeType type = CodeType::None;
    KeyCode shiftCode;
    KeyCode optionCode;
    std::u16string string;
};

struct StoryFake {
    BYTE vk = 0;
    BYTE code = 0;
};

struct StoryStep {
    enum class Kind : std::uint8_t {
        Down,            // a hardware key-down of `vk` (again while held: the keyboard's auto-repeat)
        Up,              // a hardware key-up of `vk`
        Wait,            // `ms` of time pass
        SetField,        // a settings command changes field `field` of the record to `value`
        SwapLayout,      // a layout command loads the empty layout, or the story's own again
        ToggleExclusion, // the exception list gains or loses the focus application
        Focus,           // the focus moves to the other window
        Capture,         // a capture window registers; it answers `value`
        CaptureGone,     // the capture window goes away
        MenuChoice,      // the action menu, when it next opens, answers command `value`
        Stop,            // the service stops
    };
    Kind kind = Kind::Wait;
    BYTE vk = 0;
    std::uint32_t ms = 0;
    std::uint8_t field = 0;
    std::uint16_t value = 0;
};

struct KeyStory {
    BYTE shiftKey = 0;
    std::vector<StoryKey> keys;
    std::vector<StoryFake> fakes;
    SettingsRecord record;
    std::vector<StoryStep> steps;
};

// The record fields a story may change, in the order SetField numbers them.
inline constexpr std::size_t kStoryFields = 10;
inline std::uint16_t* storyField(SettingsRecord& r, std::size_t field) {
    std::uint16_t* fields[kStoryFields] = {&r.enabled,      &r.doubleClickAction, &r.doubleClickTimeout,
                                           &r.holdAction,   &r.holdTimeout,       &r.dpadSelection,
                                           &r.centreButton, &r.cursorMode,        &r.holdRepeatAfter,
                                           &r.doubleClickRepeatAfter};
    return fields[field % kStoryFields];
}
// Timeouts stay within a second, so that a story of a few hundred bytes lets them run out; choices keep
// a few values beyond the meaningful ones.
inline std::uint16_t storyValue(std::size_t field, std::uint16_t raw) {
    switch (field % kStoryFields) {
    case 2:
    case 4:
    case 8:
    case 9:
        return static_cast<std::uint16_t>(raw % 1000);
    default:
        return static_cast<std::uint16_t>(raw % 5);
    }
}

class StoryReader {
public:
    explicit StoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

inline KeyCode storyCode(std::uint8_t type, std::uint8_t value) {
    switch (type % 3) {
    case 1:
        return KeyCode{static_cast<std::uint16_t>(CodeType::VKey), kStoryKeys[value % kStoryKeys.size()]};
    case 2:
        return KeyCode{static_cast<std::uint16_t>(CodeType::Char), static_cast<std::uint16_t>(u'!' + value % 94)};
    default:
        return KeyCode{};
    }
}

inline KeyStory readStory(std::span<const std::uint8_t> bytes) {
    StoryReader in(bytes);
    KeyStory story;
    applyDefaults(story.record);
    for (int overrides = in.byte() % 8; overrides > 0; --overrides) {
        const std::uint8_t field = in.byte();
        *storyField(story.record, field) = storyValue(field, in.word());
    }
    const std::uint8_t shift = in.byte();
    story.shiftKey = shift < 128 ? 0 : kStoryKeys[shift % kStoryKeys.size()];
    for (int count = in.byte() % 24; count > 0; --count) {
        const std::uint8_t what = in.byte();
        const std::uint8_t codes = in.byte();
        StoryKey key;
        key.vk = kStoryKeys[what % kStoryKeys.size()];
        key.set = (what >> 5) & 1;
        key.type = static_cast<CodeType>(1 + ((what >> 6) & 1));
        key.shiftCode = storyCode(codes & 3, in.byte());
        key.optionCode = storyCode((codes >> 2) & 3, in.byte());
        const std::uint8_t fake = in.byte();
        if ((codes & 0x10) != 0) story.fakes.push_back({key.vk, fake < 32 ? BYTE{0} : kStoryKeys[fake % 32]});
        const std::uint8_t seed = in.byte();
        for (int length = (codes >> 5) & 3; length > 0; --length)
            key.string.push_back(static_cast<char16_t>(u'a' + (seed + length * 7) % 26));
        story.keys.push_back(std::move(key));
    }
    while (!in.atEnd()) {
        const std::uint8_t op = in.byte();
        const std::uint8_t arg = op & 31;
        const BYTE key = kStoryKeys[arg];
        using Kind = StoryStep::Kind;
        switch (op >> 5) {
        case 0:
            story.steps.push_back({Kind::Down, key});
            break;
        case 1:
            story.steps.push_back({Kind::Up, key});
            break;
        case 2:
            story.steps.push_back({Kind::Wait, 0, arg * 8u});
            break;
        case 3:
            story.steps.push_back({Kind::Wait, 0, arg * 100u});
            break;
        case 4:
            story.steps.push_back({Kind::Down, key});
            story.steps.push_back({Kind::Up, key});
            break;
        case 5: {
            StoryStep step;
            switch (arg % 8) {
            case 0:
                step.kind = Kind::SetField;
                step.field = static_cast<std::uint8_t>(in.byte() % kStoryFields);
                step.value = storyValue(step.field, in.word());
                break;
            case 1:
                step.kind = Kind::SwapLayout;
                break;
            case 2:
                step.kind = Kind::ToggleExclusion;
                break;
            case 3:
                step.kind = Kind::Focus;
                break;
            case 4:
                step.kind = Kind::Capture;
                step.value = (arg >> 3) & 1;
                break;
            case 5:
                step.kind = Kind::CaptureGone;
                break;
            case 6:
                step.kind = Kind::MenuChoice;
                step.value = in.byte();
                break;
            default:
                step.kind = Kind::Stop;
                break;
            }
            story.steps.push_back(step);
            break;
        }
        case 6:
            story.steps.push_back({Kind::Down, in.byte()});
            break;
        default:
            story.steps.push_back({Kind::Up, in.byte()});
            break;
        }
    }
    return story;
}

} // namespace tapvane::fuzz
