#include "tests/platform/ui/controls/ControlFixture.h"

namespace ce::ui::test {
namespace {

using StaticTest = ControlTest;

// The readers get a label's lines as the device draws them: broken at words to its width in the system
// font, each line placed by the alignment on its own.
TEST_F(StaticTest, ALabelDescribesItsLinesAndWhereTheyStart) {
    struct Case {
        DWORD style;
        int width;
        const char16_t* text;
        nlohmann::json lines; // [text, x, y, width] each
    };
    const Case cases[] = {
        {SS_LEFT, 60, u"Double Click timeout", {{"Double Click", 0, 0, 58}, {"timeout", 0, 12, 36}}},
        {SS_LEFT, 57, u"Double Click timeout", {{"Double", 0, 0, 34}, {"Click", 0, 12, 21}, {"timeout", 0, 24, 36}}},
        {SS_CENTER, 60, u"Hold Down", {{"Hold Down", 3, 0, 53}}},
        {SS_CENTER, 40, u"Hold Down", {{"Hold", 9, 0, 22}, {"Down", 6, 12, 28}}},
        {SS_RIGHT, 60, u"ms", {{"ms", 47, 0, 13}}},
        {SS_LEFTNOWORDWRAP, 30, u"no wrap here", {{"no wrap here", 0, 0, 64}}},
        {SS_LEFT, 120, u"two\r\nlines", {{"two", 0, 0, 18}, {"lines", 0, 12, 21}}},
    };
    int id = 2000;
    for (const Case& c : cases) {
        HWND label = create(WC_STATIC, c.style, ++id, 0, 0, c.width, 40, c.text);
        const nlohmann::json state = stateOf(label)["state"];
        nlohmann::json expected = nlohmann::json::array();
        for (const auto& l : c.lines) expected.push_back({{"text", l[0]}, {"x", l[1]}, {"y", l[2]}, {"width", l[3]}});
        EXPECT_EQ(state["lines"], expected) << state.dump();
    }
}

} // namespace
} // namespace ce::ui::test
