#include "tests/platform/ui/controls/ControlFixture.h"

namespace ce::ui::test {
namespace {

using StaticTest = ControlTest;

// The readers get a label's lines as the device draws them: broken at words to its width (6 pixels a
// character), placed by its alignment.
TEST_F(StaticTest, ALabelDescribesItsLinesAndWhereTheyStart) {
    struct Case {
        DWORD style;
        int width;
        const char16_t* text;
        nlohmann::json lines;
        nlohmann::json origin;
    };
    const Case cases[] = {
        {SS_LEFT, 60, u"Double Click timeout", {"Double", "Click", "timeout"}, {0, 0}},
        {SS_CENTER, 60, u"Hold Down", {"Hold Down"}, {3, 0}},
        {SS_RIGHT, 60, u"ms", {"ms"}, {48, 0}},
        {SS_LEFTNOWORDWRAP, 30, u"no wrap here", {"no wrap here"}, {0, 0}},
        {SS_LEFT, 120, u"two\r\nlines", {"two", "lines"}, {0, 0}},
    };
    int id = 2000;
    for (const Case& c : cases) {
        HWND label = create(WC_STATIC, c.style, ++id, 0, 0, c.width, 40, c.text);
        const nlohmann::json state = stateOf(label)["state"];
        EXPECT_EQ(state["lines"], c.lines) << state.dump();
        EXPECT_EQ(state["origin"], c.origin) << state.dump();
        EXPECT_EQ(state["lineHeight"], 12);
    }
}

} // namespace
} // namespace ce::ui::test
