// The byte layouts that both programs share: the serialized string, the layout file and the settings file.
// All numbers are little-endian.
#pragma once

#include "shared/KeyCode.h"
#include "shared/SettingsRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tapvane {

// Serialized strings: a tag byte, an unsigned 32-bit length, the body.
inline constexpr std::uint8_t kStringTagUtf16 = 0xC2; // length in UTF-16 units, 2 bytes each
inline constexpr std::uint8_t kStringTagBytes = 0x0F; // length in bytes of the device's 8-bit code page
inline constexpr std::size_t kStringHeaderSize = 5;

// Layout files.
inline constexpr std::array<std::uint8_t, 22> kLayoutMagic = {'T', 'P', 'V', 'N', ' ', 'L', 'i', 't',
                                                              'e', ' ', 'K', 'e', 'y', 's', ' ', 'L',
                                                              'a', 'y', 'o', 'u', 't', 0};
inline constexpr std::uint16_t kLayoutVersion = 1;
inline constexpr std::size_t kLayoutVersionOffset = 22;
inline constexpr std::size_t kLayoutTablesOffset = 24; // shiftKey, reserved, then the four tables
inline constexpr std::size_t kLayoutTablesSize = 1026;
inline constexpr std::size_t kLayoutEntriesOffset = 1050; // also the size of a layout without keys
inline constexpr std::size_t kKeyCodeSize = 4;
// The service keeps the length of a key's string (its cycle) in one byte.
inline constexpr std::uint32_t kMaxKeyStringLength = 255;
static_assert(kLayoutTablesOffset + kLayoutTablesSize == kLayoutEntriesOffset);
static_assert(kLayoutTablesSize == 2 + 4 * kVirtualKeys);

// Where layout files live and which one is current.
inline constexpr std::u16string_view kLayoutFolder = u"\\Tapvane Lite";
inline constexpr std::u16string_view kLayoutExtension = u".lay";
inline constexpr std::u16string_view kSettingsKey = u"Software\\Tapvane Lite";
inline constexpr std::u16string_view kLayoutNameValue = u"LayoutFileName";
inline constexpr std::size_t kPathBufferLength = 260; // characters, with the terminating zero

// The settings file, beside each program's executable.
inline constexpr std::u16string_view kSettingsFileName = u"TapvaneLite.dat";
inline constexpr std::size_t kSettingsListOffset = kSettingsRecordSize; // version 2: the count of texts
inline constexpr std::uint16_t kSettingsVersionWithoutList = 1;

// Little-endian helpers for byte buffers.
constexpr std::uint16_t loadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
constexpr std::uint32_t loadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
constexpr void storeU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void storeU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
constexpr KeyCode loadKeyCode(const std::uint8_t* p) {
    return KeyCode{loadU16(p), loadU16(p + 2)};
}
constexpr void storeKeyCode(std::uint8_t* p, KeyCode c) {
    storeU16(p, c.type);
    storeU16(p + 2, c.code);
}

// The settings file of a program: its executable's path with the name after the last backslash replaced.
std::u16string settingsPathBeside(std::u16string_view executablePath);
// The settings file beside the calling program's own executable.
std::u16string settingsPathOfCaller();

} // namespace tapvane
