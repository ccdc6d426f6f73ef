// The command channel between the configuration program and the service: the service window's identity,
// the copy-data command codes and the layouts of their payloads.
#pragma once

#include "shared/SettingsRecord.h"

#include <ce/keyboard.h>
#include <ce/messages.h>
#include <ce/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace tapvane {

// The hidden window of the service; the class and the title together identify a running service.
inline constexpr std::u16string_view kServiceWindowClass = u"_Tapvane_HIDE_WND_";
inline constexpr std::u16string_view kServiceWindowTitle = u"I'm hiding";

// COPYDATASTRUCT::dwData of each command.
inline constexpr ULONG_PTR CMD_LOAD_LAYOUT = 38;       // payload: the layout path, UTF-16 with its zero
inline constexpr ULONG_PTR CMD_SET_SETTINGS = 39;      // payload: the 48-byte SettingsRecord
inline constexpr ULONG_PTR CMD_RELOAD_EXCEPTIONS = 40; // no payload; wParam must be kReloadExceptionsArgument
inline constexpr ULONG_PTR CMD_SET_CAPTURE_WINDOW = 41; // no payload; wParam is the window, or 0 for none
inline constexpr ULONG_PTR CMD_KEY_EVENT = 100;         // service to capture window: the KBDLLHOOKSTRUCT

inline constexpr WPARAM kReloadExceptionsArgument = 2;
inline constexpr DWORD kSettingsPayloadSize = kSettingsRecordSize;
inline constexpr DWORD kKeyEventPayloadSize = sizeof(KBDLLHOOKSTRUCT);
static_assert(kKeyEventPayloadSize == 20);

// cbData of a CMD_LOAD_LAYOUT for a path of the given length: the characters and the terminating zero.
constexpr DWORD loadLayoutPayloadSize(std::size_t pathLength) {
    return static_cast<DWORD>((pathLength + 1) * sizeof(char16_t));
}

// The path carried by a CMD_LOAD_LAYOUT: up to its terminating zero, never beyond cbData bytes. An odd last
// byte cannot hold a character and is ignored.
inline std::u16string_view loadLayoutPath(const COPYDATASTRUCT& data) {
    if (data.lpData == nullptr) return {};
    const auto* units = static_cast<const char16_t*>(data.lpData);
    const std::size_t available = data.cbData / sizeof(char16_t);
    std::size_t length = 0;
    while (length < available && units[length] != 0)
        ++length;
    return {units, length};
}

// The record carried by a CMD_SET_SETTINGS: its first 48 bytes, or nothing when fewer were sent.
inline std::optional<SettingsRecord> settingsPayload(const COPYDATASTRUCT& data) {
    if (data.lpData == nullptr || data.cbData < kSettingsPayloadSize) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data.lpData);
    return decode(std::span<const std::uint8_t, kSettingsRecordSize>(bytes, kSettingsRecordSize));
}

// The key event carried by a CMD_KEY_EVENT, copied out of the sender's buffer; nothing when it is short.
inline std::optional<KBDLLHOOKSTRUCT> keyEventPayload(const COPYDATASTRUCT& data) {
    if (data.lpData == nullptr || data.cbData < kKeyEventPayloadSize) return std::nullopt;
    KBDLLHOOKSTRUCT event;
    std::memcpy(&event, data.lpData, sizeof event);
    return event;
}

// Sends one command to the service window and answers its reply; 0 when no service runs. The configuration
// program binds it to FindWindowW and SendMessageW; tests record what is sent.
class CommandSender {
public:
    virtual ~CommandSender() = default;
    virtual LRESULT sendCommand(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data) = 0;
};

} // namespace tapvane
