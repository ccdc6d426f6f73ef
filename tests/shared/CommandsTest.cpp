#include "shared/Commands.h"

#include <gtest/gtest.h>

namespace tapvane {
namespace {

TEST(Commands, LoadLayoutPathEndsAtItsZeroAndNeverPassesCbData) {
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
        COPYDATASTRUCT data{CMD_LOAD_LAYOUT, c.cbData, const_cast<char16_t*>(payload)};
        EXPECT_EQ(loadLayoutPath(data), c.path) << "cbData " << c.cbData;
    }
    EXPECT_EQ(loadLayoutPayloadSize(32), 66u);
    EXPECT_EQ(loadLayoutPath(COPYDATASTRUCT{CMD_LOAD_LAYOUT, 8, nullptr}), u"");
}

} // namespace
} // namespace tapvane
