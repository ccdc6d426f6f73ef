/*
 * Turns the text of one input message into a typed request or an error that says what is wrong
 * with it. parseInput checks the JSON and its "type", then handles a key event itself or hands a
 * tune message to parseTune. Key codes must also pass isDeviceKey, so a KeyInput carries only keys
 * from its table. Nothing is kept between calls, and bad input comes back as an InputError value.
 */
#include "device/emulator/InputMessage.h"

#include <nlohmann/json.hpp>

namespace tapvane::emulator {

bool isDeviceKey(unsigned vk) {
    struct Range {
        unsigned first, last;
    };
    // Both ends of a range are included, and gaps are refused: 0x12 and 0x14 pass, 0x13 does not.
    static constexpr Range keys[] = {
        {0x08, 0x08}, // Backspace
        {0x0D, 0x0D}, // Action
        {0x10, 0x12}, // Shift, Control, Alt
        {0x14, 0x14}, // Caps Lock
        {0x1B, 0x1B}, // Back
        {0x20, 0x20}, // Space
        {0x25, 0x28}, // the D-pad's arrows
        {0x2E, 0x2F}, // Delete, Help
        {0x30, 0x39}, // digits
        {0x41, 0x5A}, // letters
        {0x5B, 0x5B}, // Home
        {0x70, 0x73}, // Softkey1, Softkey2, Talk, End
        {0xBA, 0xC0}, // ;= , - . / `
        {0xDB, 0xDE}, // [ \ ] '
    };
    for (const auto& range : keys)
        if (vk >= range.first && vk <= range.last) return true;
    return false;
}

namespace {

Input parseTune(const nlohmann::json& message) {
    const auto action = message.find("action");
    if (action == message.end() || !action->is_string())
        return InputError{"tune message: \"action\" must be \"start\", \"finish\", \"cancel\" or \"store\""};
    TuneInput tune;
    const auto name = action->get<std::string>();
    if (name == "start" || name == "cancel") {
        tune.action = name == "start" ? TuneAction::Start : TuneAction::Cancel;
        return tune;
    }
    if (name == "finish") {
        tune.action = TuneAction::Finish;
        const auto text = message.find("text");
        // The order matters: get_ref throws on a value that is not a string, so presence and type
        // are tested first. The limit counts bytes, not characters, and a text of exactly
        // kMaxTuneTextBytes passes.
        if (text == message.end() || !text->is_string() || text->get_ref<const std::string&>().size() > kMaxTuneTextBytes)
            return InputError{"tune message: \"text\" must be the practice text, up to " +
                              std::to_string(kMaxTuneTextBytes) + " bytes"};
        tune.text = text->get<std::string>();
        return tune;
    }
    if (name != "store") return InputError{"tune message: unknown action \"" + name + "\""};
    tune.action = TuneAction::Store;
    // Both timeouts are required. The first bad one ends the parse, and the half-filled request is
    // dropped with it.
    for (const auto& [field, value] : {std::pair{"doubleClickTimeout", &tune.doubleClickTimeout},
                                       std::pair{"holdTimeout", &tune.holdTimeout}}) {
        // A negative or fractional number is not unsigned and fails here. The comparisons run on
        // 64 bits before the value is narrowed to 16, since 66036 would otherwise shrink to 500.
        const auto it = message.find(field);
        const bool item = it != message.end() && it->is_number_unsigned() && it->get<std::uint64_t>() >= kFirstTimeoutItem &&
                          it->get<std::uint64_t>() <= kLastTimeoutItem &&
                          it->get<std::uint64_t>() % kTimeoutItemStep == 0;
        if (!item)
            return InputError{std::string("tune message: \"") + field + "\" must be " +
                              std::to_string(kFirstTimeoutItem) + " to " + std::to_string(kLastTimeoutItem) +
                              " ms in steps of " + std::to_string(kTimeoutItemStep)};
        *value = static_cast<std::uint16_t>(it->get<std::uint64_t>());
    }
    return tune;
}

} // namespace

Input parseInput(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const auto message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded()) return InputError{"input message is not JSON"};
    if (!message.is_object()) return InputError{"input message is not a JSON object"};
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return InputError{"input message has no \"type\" text"};
    if (*type == "tune") return parseTune(message);
    if (*type != "key") return InputError{"unknown input type \"" + type->get<std::string>() + "\""};

    const auto vk = message.find("vk");
    if (vk == message.end() || !vk->is_number_unsigned())
        return InputError{"key message: \"vk\" must be a key code from 0 to 255"};
    const auto code = vk->get<std::uint64_t>();
    // The bound is tested before the cast: 4294967361 would become 0x41, a letter, in a 32-bit
    // unsigned.
    if (code > 0xFF || !isDeviceKey(static_cast<unsigned>(code)))
        return InputError{"key message: \"vk\" " + std::to_string(code) + " is not a key of the device"};
    const auto down = message.find("down");
    if (down == message.end() || !down->is_boolean()) return InputError{"key message: \"down\" must be true or false"};
    const auto abandoned = message.find("abandoned");
    // The field may be left out, which counts as false. A press cannot be abandoned, only a
    // release.
    if (abandoned != message.end() && (!abandoned->is_boolean() || (abandoned->get<bool>() && down->get<bool>())))
        return InputError{"key message: \"abandoned\" must be true or false, and true only with \"down\" false"};
    return KeyInput{static_cast<std::uint8_t>(code), down->get<bool>(),
                    abandoned != message.end() && abandoned->get<bool>()};
}

} // namespace tapvane::emulator
