// The record of all settings: 48 bytes, stored at the start of the settings file and sent whole
// to the service. Fields are host integers in memory; encode/decode give the little-endian bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tapvane {

enum class KeyAction : std::uint16_t { None = 0, Option = 1, Capital = 2, Cycle = 3 };
enum class CursorMode : std::uint16_t { Letter = 0, Word = 1, FastMoving = 3 };

inline constexpr std::size_t kSettingsRecordSize = 48;
inline constexpr std::uint16_t kSettingsVersion = 2;

struct SettingsRecord {
    std::uint16_t version = 0;
    std::uint16_t enabled = 0;
    std::uint16_t showTrayIcon = 0;
    std::uint16_t enableOnReset = 0;
    std::uint16_t doubleClickAction = 0; // KeyAction
    std::uint16_t doubleClickTimeout = 0;
    std::uint16_t holdAction = 0; // KeyAction
    std::uint16_t holdTimeout = 0;
    std::uint16_t dpadSelection = 0;
    std::uint16_t centreButton = 0;
    std::uint16_t cursorMode = 0; // CursorMode
    std::uint16_t holdRepeatAfter = 0;
    std::uint16_t doubleClickRepeatAfter = 0;
    std::array<std::uint8_t, 14> reserved26{};
    std::array<std::uint8_t, 8> reserved40{};

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};
static_assert(sizeof(SettingsRecord) == kSettingsRecordSize,
              "the fields in memory are the record's 48 bytes");

// The defaults of a new settings file.
void applyDefaults(SettingsRecord& record);
// The defaults the service takes for a record of a version it does not know: those of applyDefaults, except
// that cursorMode, holdRepeatAfter and doubleClickRepeatAfter keep their values.
void applyServiceDefaults(SettingsRecord& record);

// The 48 little-endian bytes of the record, and back.
std::array<std::uint8_t, kSettingsRecordSize> encode(const SettingsRecord& record);
SettingsRecord decode(std::span<const std::uint8_t, kSettingsRecordSize> bytes);

} // namespace tapvane
