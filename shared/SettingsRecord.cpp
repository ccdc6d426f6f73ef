/*
 * Gives the settings record its default values and converts it to and from its stored bytes. Both
 * conversions walk the sixteen-bit fields through one shared function, so their order cannot
 * differ between writing and reading. The two reserved blocks are copied as they are, which lets
 * bytes without a named field survive a round trip.
 */
#include "shared/SettingsRecord.h"

#include <algorithm>

namespace tapvane {
namespace {

// The thirteen 16-bit fields in the order of their offsets 0, 2, ... 24.
template <class Record, class F>
void forEachField(Record& r, F f) {
    // The order of these calls is the stored layout: moving one shifts fields in existing files
    // and in the record sent to the service.
    f(r.version);
    f(r.enabled);
    f(r.showTrayIcon);
    f(r.enableOnReset);
    f(r.doubleClickAction);
    f(r.doubleClickTimeout);
    f(r.holdAction);
    f(r.holdTimeout);
    f(r.dpadSelection);
    f(r.centreButton);
    f(r.cursorMode);
    f(r.holdRepeatAfter);
    f(r.doubleClickRepeatAfter);
}

// Thirteen fields of two bytes end at 26, the 14 reserved bytes end at 40, and 8 more complete the
// 48.
constexpr std::size_t kReserved26Offset = 26;
constexpr std::size_t kReserved40Offset = 40;

} // namespace

void applyDefaults(SettingsRecord& r) {
    // The reserved blocks are not set here and keep what they held.
    r.version = kSettingsVersion;
    r.enabled = 1;
    r.showTrayIcon = 1;
    r.enableOnReset = 1;
    r.doubleClickAction = static_cast<std::uint16_t>(KeyAction::Capital);
    r.doubleClickTimeout = 160;
    r.holdAction = static_cast<std::uint16_t>(KeyAction::Option);
    r.holdTimeout = 200;
    r.dpadSelection = 1;
    r.centreButton = 1;
    r.cursorMode = static_cast<std::uint16_t>(CursorMode::Letter);
    r.holdRepeatAfter = 0;
    r.doubleClickRepeatAfter = 0;
}

void applyServiceDefaults(SettingsRecord& r) {
    // Copied first because applyDefaults overwrites the three values that are put back afterwards.
    const SettingsRecord kept = r;
    applyDefaults(r);
    r.cursorMode = kept.cursorMode;
    r.holdRepeatAfter = kept.holdRepeatAfter;
    r.doubleClickRepeatAfter = kept.doubleClickRepeatAfter;
}

std::array<std::uint8_t, kSettingsRecordSize> encode(const SettingsRecord& record) {
    std::array<std::uint8_t, kSettingsRecordSize> bytes{};
    std::size_t at = 0;
    forEachField(record, [&](std::uint16_t v) {
        // Low byte first, whatever the host's order: 200 is stored as C8 00.
        bytes[at++] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[at++] = static_cast<std::uint8_t>(v >> 8);
    });
    std::copy(record.reserved26.begin(), record.reserved26.end(), bytes.begin() + kReserved26Offset);
    std::copy(record.reserved40.begin(), record.reserved40.end(), bytes.begin() + kReserved40Offset);
    return bytes;
}

SettingsRecord decode(std::span<const std::uint8_t, kSettingsRecordSize> bytes) {
    SettingsRecord record;
    std::size_t at = 0;
    forEachField(record, [&](std::uint16_t& v) {
        // The second byte is the high one: 2C 01 gives 0x2C + 0x100 = 300.
        v = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
    });
    std::copy_n(bytes.begin() + kReserved26Offset, record.reserved26.size(), record.reserved26.begin());
    std::copy_n(bytes.begin() + kReserved40Offset, record.reserved40.size(), record.reserved40.begin());
    return record;
}

} // namespace tapvane
