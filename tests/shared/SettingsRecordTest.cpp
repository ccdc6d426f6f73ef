#include "shared/SettingsRecord.h"

#include <gtest/gtest.h>

namespace tapvane {
namespace {

TEST(SettingsRecord, DefaultsReadFieldByField) {
    SettingsRecord r;
    applyDefaults(r);
    const std::uint16_t expected[] = {2, 1, 1, 1, 2, 160, 1, 200, 1, 1, 0, 0, 0};
    auto bytes = encode(r);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Field i starts at byte 2 * i, low byte first: i = 5 joins bytes 10 and 11 into 160, the
        // default doubleClickTimeout.
        EXPECT_EQ(bytes[2 * i] | (bytes[2 * i + 1] << 8), expected[i]) << "field at offset " << 2 * i;
    }
}

TEST(SettingsRecord, EncodesLittleEndianAndKeepsReservedBytes) {
    SettingsRecord r;
    r.doubleClickTimeout = 0x1234;
    r.reserved26[0] = 0xAB;
    // reserved40 begins at byte 40, so its index 7 is byte 47, the last one of the record.
    r.reserved40[7] = 0xCD;
    auto bytes = encode(r);
    EXPECT_EQ(bytes[10], 0x34);
    EXPECT_EQ(bytes[11], 0x12);
    EXPECT_EQ(bytes[26], 0xAB);
    EXPECT_EQ(bytes[47], 0xCD);
    EXPECT_EQ(decode(bytes), r);
}

// Every field a value of its own, so that no two fields can trade offsets unseen (dpadSelection and
// centreButton are both 1 by default): the 48 bytes as they lie in the file and travel to the service.
TEST(SettingsRecord, EachFieldHasItsOwnOffset) {
    SettingsRecord r;
    // 0x0102, 0x0304, ... in the order of the offsets 0, 2, ... 24.
    std::uint16_t value = 0x0102;
    for (std::uint16_t* field : {&r.version, &r.enabled, &r.showTrayIcon, &r.enableOnReset, &r.doubleClickAction,
                                 &r.doubleClickTimeout, &r.holdAction, &r.holdTimeout, &r.dpadSelection,
                                 &r.centreButton, &r.cursorMode, &r.holdRepeatAfter, &r.doubleClickRepeatAfter}) {
        *field = value;
        value = static_cast<std::uint16_t>(value + 0x0202);
    }
    for (std::size_t i = 0; i < r.reserved26.size(); ++i) r.reserved26[i] = static_cast<std::uint8_t>(0xA0 + i);
    for (std::size_t i = 0; i < r.reserved40.size(); ++i) r.reserved40[i] = static_cast<std::uint8_t>(0xC0 + i);
    const std::array<std::uint8_t, kSettingsRecordSize> expected{
        0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B, 0x0E, 0x0D, 0x10, 0x0F,
        0x12, 0x11, 0x14, 0x13, 0x16, 0x15, 0x18, 0x17, 0x1A, 0x19, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
        0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,
    };
    EXPECT_EQ(encode(r), expected);
    EXPECT_EQ(decode(expected), r);
}

TEST(SettingsRecord, AllZeroRecordIsDisabled) {
    std::array<std::uint8_t, kSettingsRecordSize> zero{};
    EXPECT_EQ(decode(zero).enabled, 0);
}

} // namespace
} // namespace tapvane
