/*
 * Calls the payload readers directly with hand-built COPYDATASTRUCT values, without a running
 * service. The cases show that cbData limits what is read, and that a null pointer or a short
 * payload gives an empty path or no value.
 */
#include "shared/Commands.h"

#include <gtest/gtest.h>

namespace tapvane {
namespace {

TEST(Commands, LoadLayoutPathEndsAtItsZeroAndNeverPassesCbData) {
    // The path has 32 characters, so its zero is at index 32 and path and zero take (32 + 1) * 2 =
    // 66 bytes.
    const char16_t payload[] = u"\\My Documents\\Tapvane Lite\\a.lay\0garbage";
    const struct {
        DWORD cbData;
        std::u16string_view path;
    } cases[] = {
        {loadLayoutPayloadSize(32), u"\\My Documents\\Tapvane Lite\\a.lay"},
        {sizeof payload, u"\\My Documents\\Tapvane Lite\\a.lay"}, // larger than the path
        {10, u"\\My D"},                                          // no zero within cbData
        {11, u"\\My D"},                                          // an odd last byte holds no character
        {0, u""},
    };
    for (const auto& c : cases) {
        // Odd sizes round down: 11 bytes hold five whole characters, the same as 10.
        COPYDATASTRUCT data{CMD_LOAD_LAYOUT, c.cbData, const_cast<char16_t*>(payload)};
        EXPECT_EQ(loadLayoutPath(data), c.path) << "cbData " << c.cbData;
    }
    EXPECT_EQ(loadLayoutPayloadSize(32), 66u);
    EXPECT_EQ(loadLayoutPath(COPYDATASTRUCT{CMD_LOAD_LAYOUT, 8, nullptr}), u"");
}

TEST(Commands, PayloadsAreReadOnlyWhenTheyAreLongEnough) {
    SettingsRecord record;
    applyDefaults(record);
    auto bytes = encode(record);
    EXPECT_EQ(settingsPayload(COPYDATASTRUCT{CMD_SET_SETTINGS, 48, bytes.data()}), record);
    EXPECT_EQ(settingsPayload(COPYDATASTRUCT{CMD_SET_SETTINGS, 47, bytes.data()}), std::nullopt);
    EXPECT_EQ(settingsPayload(COPYDATASTRUCT{CMD_SET_SETTINGS, 48, nullptr}), std::nullopt);

    const KBDLLHOOKSTRUCT event{0x45, 0x12, 0x80, 1000, 0};
    // 20 bytes is the smallest size accepted for a key event; with 19 nothing is returned, not
    // even the fields that would fit.
    auto copied = keyEventPayload(COPYDATASTRUCT{CMD_KEY_EVENT, 20, const_cast<KBDLLHOOKSTRUCT*>(&event)});
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->vkCode, 0x45u);
    EXPECT_EQ(copied->flags, 0x80u);
    EXPECT_EQ(copied->time, 1000u);
    EXPECT_FALSE(keyEventPayload(COPYDATASTRUCT{CMD_KEY_EVENT, 19, const_cast<KBDLLHOOKSTRUCT*>(&event)}));
}

} // namespace
} // namespace tapvane
