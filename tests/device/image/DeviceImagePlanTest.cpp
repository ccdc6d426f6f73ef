/*
 * Checks the plan of a device image as plain data, without building anything on disk. The plan is
 * computed from a predicate that says which programs are available, and it holds the folders,
 * programs, shortcuts and layouts plus the name of the current layout. The tests check that these
 * parts agree with each other: a shortcut has a folder to go in, a parent folder is listed before
 * its child, and the current layout is one of those supplied.
 */
#include "device/image/DeviceImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tapvane::image {
namespace {

// Gives null when no shortcut has that path. The pointer leads into the plan's own vector, so the
// plan must outlive it.
const ImageShortcut* findShortcut(const DeviceImagePlan& plan, std::u16string_view path) {
    auto it = std::find_if(plan.shortcuts.begin(), plan.shortcuts.end(), [&](const auto& s) { return s.path == path; });
    return it == plan.shortcuts.end() ? nullptr : &*it;
}

TEST(DeviceImagePlan, TheServiceStartsWithTheDeviceAndTheMenuOffersOnlyWhatRuns) {
    const auto withoutConfig = deviceImagePlan([](std::u16string_view path) { return path != kConfigPath; });
    const ImageShortcut* startUp = findShortcut(withoutConfig, u"\\Windows\\StartUp\\TPVNLS.lnk");
    ASSERT_NE(startUp, nullptr);
    EXPECT_EQ(startUp->target, u"\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"");
    ASSERT_NE(findShortcut(withoutConfig, u"\\Windows\\Start Menu\\Programs\\Notes.lnk"), nullptr);
    EXPECT_EQ(findShortcut(withoutConfig, u"\\Windows\\Start Menu\\Programs\\Notes.lnk")->target,
              u"\"\\Windows\\notes.exe\"");
    // An unavailable program must leave no menu entry that would lead nowhere.
    EXPECT_EQ(findShortcut(withoutConfig, u"\\Windows\\Start Menu\\Programs\\Tapvane Lite.lnk"), nullptr);

    const auto full = deviceImagePlan([](std::u16string_view) { return true; });
    EXPECT_NE(findShortcut(full, u"\\Windows\\Start Menu\\Programs\\Tapvane Lite.lnk"), nullptr);
    EXPECT_NE(std::find(full.programs.begin(), full.programs.end(), kConfigPath), full.programs.end());
}

TEST(DeviceImagePlan, FoldersComeBeforeTheirContentsAndALayoutIsCurrent) {
    const auto plan = deviceImagePlan([](std::u16string_view) { return true; });
    for (std::size_t i = 0; i < plan.folders.size(); ++i) {
        const auto& folder = plan.folders[i];
        // For "\Windows\StartUp" the parent is "\Windows"; for "\Windows" the last backslash is at
        // 0, so the parent is empty and the folder counts as top level.
        const auto parent = folder.substr(0, folder.rfind(u'\\'));
        if (parent.empty()) continue;
        const auto at = std::find(plan.folders.begin(), plan.folders.end(), parent);
        // A parent that is not listed gives the end position, which is greater than any i, so a
        // missing parent fails here just as a late one does.
        EXPECT_LT(at - plan.folders.begin(), static_cast<std::ptrdiff_t>(i)) << i;
    }
    auto hasFolder = [&](std::u16string_view f) {
        return std::find(plan.folders.begin(), plan.folders.end(), f) != plan.folders.end();
    };
    for (const auto& shortcut : plan.shortcuts) EXPECT_TRUE(hasFolder(shortcut.path.substr(0, shortcut.path.rfind(u'\\'))));
    EXPECT_TRUE(hasFolder(kLayoutFolder));
    EXPECT_EQ(plan.currentLayout, u"QWERTY.lay");
    EXPECT_NE(std::find_if(plan.layouts.begin(), plan.layouts.end(),
                           [&](const auto& l) { return l.fileName == plan.currentLayout; }),
              plan.layouts.end());
}

} // namespace
} // namespace tapvane::image
