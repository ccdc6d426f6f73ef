// The open-folder dialog through ordinals 1 and 2 of the installed library, driven by the phone's keys.
#include "pickers/PickerLibrary.h"
#include "tests/pickers/PickerDevice.h"

#include <ce/keyboard.h>

#include <array>

namespace vela::test {
namespace {

// As with the file dialog, start leaves the library call blocked while the test presses keys, and
// answer is valid only once finished() is true.
class FolderPickerTest : public PickerLibraryTest {
protected:
    void SetUp() override {
        PickerLibraryTest::SetUp();
        make(u"\\Alpha\\One\\");
        make(u"\\Alpha\\Two\\");
        make(u"\\Beta\\");
    }

    // Opens the dialog through ordinal 1 over a buffer of `capacity` characters prefilled with 'x'.
    void openToBuffer(const char16_t* initialFolder, std::uint32_t capacity) {
        buffer.fill(u'x');
        answer = -7;
        auto pick = proc<PickFolderToBufferProc>(ORDINAL_PICK_FOLDER_TO_BUFFER);
        ASSERT_NE(pick, nullptr);
        // The arguments are captured by value because this function returns while the dialog is
        // still open; answer and the buffer are reached through this.
        start([=, this] { answer = pick(initialFolder, buffer.data(), capacity); });
        ASSERT_FALSE(finished());
    }
    std::u16string selectedPath() const {
        const auto tree = control("SysTreeView32");
        // The selected item's text; the dialog's path is checked through what Select returns.
        std::function<std::string(const nlohmann::json&)> find = [&](const nlohmann::json& items) -> std::string {
            // Searches depth first for the item whose handle is the tree's selection. An empty
            // text means that a branch does not hold it, so the search goes on with the next item.
            for (const auto& item : items) {
                if (item["handle"] == tree["state"]["selection"]) return item["text"];
                if (auto t = find(item["children"]); !t.empty()) return t;
            }
            return {};
        };
        const std::string text = find(tree["state"]["items"]);
        // Widening char by char is right only for ASCII names, such as the folders made in SetUp.
        return std::u16string(text.begin(), text.end());
    }

    std::array<char16_t, 64> buffer{};
    int answer = 0;
};

TEST_F(FolderPickerTest, OpensAtTheInitialFolderAndActionReturnsTheSelectedOne) {
    // The folder is found without regard to case, and the path that comes back is spelled as on
    // the device.
    openToBuffer(u"\\alpha\\TWO", 64);
    EXPECT_EQ(frontDialog()["title"], "Open Folder");
    EXPECT_EQ(selectedPath(), u"Two");
    press(VK_UP); // to One
    press(VK_RETURN);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(std::u16string(buffer.data()), u"\\Alpha\\One\\");
}

TEST_F(FolderPickerTest, SelectOnTheRootReturnsTheRootAndTheSoftkeysEndTheDialog) {
    struct Case {
        const char16_t* initial;
        BYTE key;
        int answer;
        std::u16string_view buffer;
    } cases[] = {
        {nullptr, VK_F1, 1, u"\\"},
        {u"", VK_F1, 1, u"\\"},
        {u"Alpha", VK_F1, 1, u"\\"}, // relative: the root
        {u"\\Beta\\", VK_F1, 1, u"\\Beta\\"},
        {u"\\Alpha", VK_F2, 0, u"xxxx"},     // Cancel: nothing copied
        {u"\\Alpha", VK_ESCAPE, 0, u"xxxx"}, // Back: nothing copied
    };
    for (const auto& c : cases) {
        openToBuffer(c.initial, 64);
        press(c.key);
        ASSERT_TRUE(finished()) << narrow(c.initial ? c.initial : u"null");
        EXPECT_EQ(answer, c.answer);
        // Only as many characters as expected are compared, so "xxxx" shows that the start of the
        // fill is still there.
        EXPECT_EQ(std::u16string_view(buffer.data(), c.buffer.size()), c.buffer);
    }
}

TEST_F(FolderPickerTest, APathAsLongAsTheCapacityLeavesTheBufferUntouched) {
    // "\Beta\" is 6 characters: a capacity of 6 has no room for its NUL.
    openToBuffer(u"\\Beta", 6);
    press(VK_F1);
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(buffer[0], u'x');
    // Opening again refills the buffer, so this path cannot be left over from the first try. Seven
    // characters are just enough for the path and its NUL.
    openToBuffer(u"\\Beta", 7);
    press(VK_F1);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(std::u16string(buffer.data()), u"\\Beta\\");
}

TEST_F(FolderPickerTest, PickFolderWithoutAResultStringOpensNoDialog) {
    auto pick = proc<PickFolderProc>(ORDINAL_PICK_FOLDER);
    const String initial(u"\\Alpha");
    // It starts as true, so the false checked below must have come from the call.
    bool chosen = true;
    start([&] { chosen = pick(&initial, nullptr); });
    ASSERT_TRUE(finished()) << "no dialog waits for the keys";
    EXPECT_FALSE(chosen);
}

TEST_F(FolderPickerTest, PickFolderPutsThePathInFrontAndCancelLeavesTheResult) {
    auto pick = proc<PickFolderProc>(ORDINAL_PICK_FOLDER);
    const String initial(u"\\Alpha\\One");
    String result;
    bool chosen = true;
    // The lambda holds references and runs on after start returns, so the strings and chosen must
    // outlive the dialog.
    start([&] { chosen = pick(&initial, &result); });
    press(VK_F2);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(result.isEmpty());

    // Collapsing the root is refused; Left on "Alpha" collapses it.
    start([&] { chosen = pick(&initial, &result); });
    press(VK_UP); // Alpha
    press(VK_LEFT);
    press(VK_UP); // the root
    press(VK_LEFT);
    press(VK_DOWN);
    // Down from the root lands on Alpha, so the root's children are still shown and the Left
    // pressed on the root did nothing.
    EXPECT_EQ(selectedPath(), u"Alpha");
    // Were Alpha still open, this press would stop at One.
    press(VK_DOWN);
    EXPECT_EQ(selectedPath(), u"Beta") << "Alpha is collapsed, the root is not";
    press(VK_F1);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(chosen);
    EXPECT_EQ(result.view(), u"\\Beta\\");
}

} // namespace
} // namespace vela::test
