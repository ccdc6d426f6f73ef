/*
 * Checks what SHGetFileInfo answers for paths on a device whose files the fixture creates anew
 * before each test. The queries compare the icon index with the numeric value of ShellIcon, so the
 * enum's values and the order of images in the system small image list have to agree. The last
 * test looks at that list directly, to show that the indexes point at the right images and that a
 * caller cannot take the list away.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/commctrl.h>
#include <ce/shellicons.h>

#include "ui/controls/ImageLists.h"
#include "ui/controls/ShellIcons.h"

#include <gtest/gtest.h>

namespace {

using ce::ui::ShellIcon;

class ShellIcons : public tapvane::test::TempDeviceRoot {
protected:
    void SetUp() override {
        TempDeviceRoot::SetUp();
        // The folder has to exist before files are put in it. A failed ASSERT here also keeps the
        // test body from running against a half-made folder.
        ASSERT_TRUE(CreateDirectoryW(u"\\Windows", nullptr));
        ASSERT_TRUE(putFile(u"\\Windows\\notes.exe", "x"));
        // The upper-case extension is deliberate input: the table below expects a shortcut, so
        // extensions have to match whatever their case.
        ASSERT_TRUE(putFile(u"\\Windows\\Notes.LNK", "x"));
        ASSERT_TRUE(putFile(u"\\Windows\\readme.txt", "x"));
        ASSERT_TRUE(putFile(u"\\Windows\\photo.jpg", "x"));
        ASSERT_TRUE(putFile(u"\\Windows\\noextension", "x"));
    }
};

TEST_F(ShellIcons, IconsTypeNamesAndAttributesOfTheDevicesFiles) {
    struct Row {
        const char16_t* path;
        ShellIcon icon;
        const char16_t* typeName;
        DWORD attributes;
    };
    // The second row asks for the folder in lower case although it was created as \Windows. The
    // last two rows have no icon of their own: the type name is then built from the extension in
    // capitals, "JPG File", or is plain "File" when there is none.
    const Row kFiles[] = {
        {u"\\", ShellIcon::Root, u"Folder", SFGAO_FOLDER | SFGAO_FILESYSTEM},
        {u"\\windows", ShellIcon::Folder, u"Folder", SFGAO_FOLDER | SFGAO_FILESYSTEM},
        {u"\\Windows\\notes.exe", ShellIcon::Application, u"Application", SFGAO_FILESYSTEM},
        {u"\\Windows\\Notes.LNK", ShellIcon::Shortcut, u"Shortcut", SFGAO_LINK | SFGAO_FILESYSTEM},
        {u"\\Windows\\readme.txt", ShellIcon::Document, u"Text Document", SFGAO_FILESYSTEM},
        {u"\\Windows\\photo.jpg", ShellIcon::None, u"JPG File", SFGAO_FILESYSTEM},
        {u"\\Windows\\noextension", ShellIcon::None, u"File", SFGAO_FILESYSTEM},
    };
    for (const Row& r : kFiles) {
        // Narrowing unit by unit works because the paths in the table are plain ASCII.
        SCOPED_TRACE(std::string(r.path, r.path + std::char_traits<char16_t>::length(r.path)));
        SHFILEINFOW info{};
        DWORD_PTR list = SHGetFileInfo(r.path, 0, &info, sizeof info,
                                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME | SHGFI_ATTRIBUTES);
        // With SHGFI_SYSICONINDEX the return value is the image list's handle, not just a success
        // flag.
        EXPECT_EQ(list, reinterpret_cast<DWORD_PTR>(ce::ui::systemSmallImageList()));
        EXPECT_EQ(info.iIcon, static_cast<int>(r.icon));
        EXPECT_EQ(std::u16string(info.szTypeName), r.typeName);
        EXPECT_EQ(info.dwAttributes, r.attributes);
    }
}

TEST_F(ShellIcons, AMissingPathAnswersNothingUnlessAttributesAreGiven) {
    SHFILEINFOW info{};
    info.iIcon = 0;
    // Without given attributes the file itself is looked up, so a missing one answers 0 and leaves
    // iIcon as it was.
    EXPECT_EQ(SHGetFileInfo(u"\\Windows\\gone.exe", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
    EXPECT_EQ(info.iIcon, 0);
    // SHGFI_USEFILEATTRIBUTES takes the attributes from the caller instead of the disk, so the
    // extension alone yields the application icon.
    EXPECT_NE(SHGetFileInfo(u"\\gone.exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                            SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES),
              0u);
    EXPECT_EQ(info.iIcon, static_cast<int>(ShellIcon::Application));
    // The root exists, so only the size of 4 bytes, less than the record needs, can cause this 0.
    EXPECT_EQ(SHGetFileInfo(u"\\", 0, &info, 4, SHGFI_TYPENAME), 0u) << "a short record is refused";
}

TEST_F(ShellIcons, TheSystemImageListHasABlankFirstImageAndCannotBeDestroyed) {
    HIMAGELIST list = ce::ui::systemSmallImageList();
    EXPECT_EQ(ce::ui::ImageLists::instance().image(list, 0), "none");
    EXPECT_EQ(ce::ui::ImageLists::instance().image(list, static_cast<int>(ShellIcon::Folder)), "folder");
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    // The list is shared by its callers, so destroying it is refused; the count read afterwards
    // shows that its images are still there.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_GT(ImageList_GetImageCount(list), 8);
}

} // namespace
