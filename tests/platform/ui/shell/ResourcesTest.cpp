/*
 * Looks up strings, dialogs and menu bars in the test module's resources and checks both what is
 * found and which error names what is missing. Data goes through three steps, FindResourceW,
 * LoadResource and LockResource, and the last one hands out a parsed structure rather than raw
 * bytes. Tests that check the error code clear it first, so that a value left by an earlier call
 * cannot pass for the right one.
 */
#include "TestResources.h"

#include "ui/shell/ResourceTable.h"

#include <ce/errors.h>
#include <ce/resources.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using ResourcesTest = ::testing::Test;

TEST_F(ResourcesTest, LoadStringCopiesCutsOrFails) {
    struct Case {
        UINT id;
        int bufferMax;
        int expectedLength;
        std::u16string expectedText;
    };
    const Case cases[] = {
        {120, 32, 8, u"Activate"}, // whole text
        {120, 4, 3, u"Act"},       // cut to the buffer, NUL kept
        {118, 1, 0, u""},          // room for the NUL only
        {999, 32, 0, u""},         // no such string: empty text
    };
    for (const Case& c : cases) {
        // Starts out as "junk", so the cases that expect empty text prove that LoadStringW wrote a
        // NUL.
        WCHAR buffer[32] = u"junk";
        EXPECT_EQ(LoadStringW(shelltest::instance(), c.id, buffer, c.bufferMax), c.expectedLength) << c.id;
        EXPECT_EQ(std::u16string(buffer), c.expectedText) << c.id << " max " << c.bufferMax;
    }
    SetLastError(0);
    WCHAR buffer[8];
    EXPECT_EQ(LoadStringW(shelltest::instance(), 999, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(ResourcesTest, LoadStringWithoutBufferSizeHandsOutTheText) {
    const WCHAR* text = nullptr;
    // With a size of 0 the buffer argument is taken as the address of a pointer, which receives
    // the resource's own text. The return value is its length, and the text is read with that
    // length because a NUL after it is not promised.
    EXPECT_EQ(LoadStringW(shelltest::instance(), 119, reinterpret_cast<LPWSTR>(&text), 0), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 4), u"Menu");
}

TEST_F(ResourcesTest, FindLoadAndLockADialogTemplate) {
    // "#105" is the text form of the integer name 105, so both spellings must lead to the same
    // dialog.
    for (LPCWSTR name : {MAKEINTRESOURCEW(shelltest::DIALOG_MAIN), static_cast<LPCWSTR>(u"#105")}) {
        HRSRC found = FindResourceW(shelltest::instance(), name, RT_DIALOG);
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(shelltest::instance(), found);
        auto* dialog = static_cast<LPCDLGTEMPLATEW>(LockResource(loaded));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption, u"Key List");
        EXPECT_EQ(dialog->items.size(), 4u);
        // The size is that of the parsed structure, in keeping with what LockResource returns.
        EXPECT_EQ(SizeofResource(shelltest::instance(), found), sizeof(ce::DialogTemplate));
    }
    // The same resource found twice has one handle.
    EXPECT_EQ(FindResourceW(shelltest::instance(), MAKEINTRESOURCEW(105), RT_DIALOG),
              FindResourceW(shelltest::instance(), MAKEINTRESOURCEW(105), RT_DIALOG));
}

TEST_F(ResourcesTest, FindResourceNamesWhatIsMissing) {
    struct Case {
        HINSTANCE instance;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    // A made-up handle that belongs to no module. The cases go from a missing name to a missing
    // type to a missing module, each with its own error.
    auto* stranger = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x7777));
    const Case cases[] = {
        {shelltest::instance(), MAKEINTRESOURCEW(999), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {shelltest::instance(), u"KeyList", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {shelltest::instance(), u"#12x", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {shelltest::instance(), MAKEINTRESOURCEW(105), RT_STRING, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {stranger, MAKEINTRESOURCEW(105), RT_DIALOG, ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.instance, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A null from a failed find or load passes through as null, so a chain of the three calls
    // needs just one check at its end.
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(LoadResource(shelltest::instance(), reinterpret_cast<HRSRC>(static_cast<std::uintptr_t>(0x9999))),
              nullptr);
}

TEST_F(ResourcesTest, MenuBarsAreFoundAsData) {
    // Menu bars are looked up under RT_RCDATA and have no type of their own, so the caller must
    // know that the data is a MenuBarTemplate before casting.
    HRSRC found = FindResourceW(shelltest::instance(), MAKEINTRESOURCEW(shelltest::MENUBAR_PLAIN), RT_RCDATA);
    auto* bar = static_cast<const ce::MenuBarTemplate*>(LockResource(LoadResource(shelltest::instance(), found)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttons[1].idCommand, static_cast<int>(shelltest::CMD_RETRY));
}

} // namespace
