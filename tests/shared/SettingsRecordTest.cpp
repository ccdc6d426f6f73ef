/*
 * Pins the byte layout of the 48-byte settings record: thirteen little-endian 16-bit fields,
 * followed by two runs of reserved bytes that must survive encoding and decoding.
 */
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

TEST(SettingsRecord, AllZeroRecordIsDisabled) {
    std::array<std::uint8_t, kSettingsRecordSize> zero{};
    EXPECT_EQ(decode(zero).enabled, 0);
}

} // namespace
} // namespace tapvane
