// The editor's dialogs on the whole device: their rectangles were made for a proportional font, and each
// label and check box shows whole on one line in its control, as on the phone.
#include "tests/config/LabelFit.h"
#include "tests/config/editor/EditorHarness.h"

#include "config/editor/GetKeyCodeDialog.h"
#include "config/editor/KeyConfigDialog.h"
#include "config/editor/KeyListDialog.h"

namespace tapvane::editor::testing {
namespace {

using config::testing::expectOneLineInside;

// Searches depth first: a child's own title is compared before its children are searched, and the
// first match wins. A window without "children" counts as having none, which ends the recursion.
// An empty result means that no window below this one has the title.
std::optional<nlohmann::json> childTitled(const nlohmann::json& window, std::string_view title) {
    for (const auto& child : window.value("children", nlohmann::json::array())) {
        if (child.value("title", "") == title) return child;
        if (auto found = childTitled(child, title)) return found;
    }
    return std::nullopt;
}

class LabelsTest : public EditorDeviceTest {
protected:
    // Call it once the dialog is on screen. The labels are found by their full title, so a changed
    // text fails as a missing label before its size is looked at.
    void expectLabelsFit(std::string_view dialogTitle, std::initializer_list<const char*> labels) {
        const auto dialog = window("Dialog", dialogTitle);
        ASSERT_TRUE(dialog) << dialogTitle;
        for (const char* label : labels) {
            SCOPED_TRACE(label);
            const auto control = childTitled(*dialog, label);
            ASSERT_TRUE(control) << "no \"" << label << "\" in " << dialogTitle;
            expectOneLineInside(*control, label);
        }
    }
    // The dialogs work on these members, which have to outlive the lambda that opens them.
    KeyLayout layout_;
    KeyEntry entry_ = freshKeyEntry();
    std::u16string code_;
};

TEST_F(LabelsTest, KeyListLabelsShowWhole) {
    bootEditor();
    // The unnamed dialog object lives until the end of the full expression, and so until Run has
    // returned.
    start([this](HINSTANCE instance, CommandSender& service) { KeyListDialog(instance, layout_, service).Run(nullptr); });
    expectLabelsFit("Key List", {"Shift Key:"});
}

TEST_F(LabelsTest, KeyConfigLabelsShowWhole) {
    bootEditor();
    start([this](HINSTANCE instance, CommandSender& service) { KeyConfigDialog(instance, entry_, service).Run(nullptr); });
    expectLabelsFit("Key Config",
                    {"Key Code:", "Type:", "Fake this key with", "Shift Code:", "Option Code:", "String:", "Comment:"});
}

TEST_F(LabelsTest, GetKeyCodeLabelShowsWhole) {
    bootEditor();
    start([this](HINSTANCE instance, CommandSender& service) { GetKeyCodeDialog(instance, code_, service).Run(nullptr); });
    expectLabelsFit("Get key code", {"Captured Key Code:"});
}

} // namespace
} // namespace tapvane::editor::testing
