// The current layout file as the key layout editor meets it: a file that does not read is named with what
// is wrong when the editor opens, and is written over only when the user answers Yes after OK; a file of
// a later version likewise.
#include "tests/config/ConfigDevice.h"

#include "shared/FileFormats.h"

#include <functional>

namespace tapvane::config::testing {
namespace {

constexpr char16_t kLayoutFile[] = u"\\My Documents\\Tapvane Lite\\Test.lay";
constexpr std::size_t kFirstEntry = kLayoutEntriesOffset;
constexpr std::size_t kFirstCommentTag = kFirstEntry + 2 * kKeyCodeSize;

class LayoutFileTest : public ConfigDeviceTest {
protected:
    // The Yes/No question of the configuration program, when one is on screen.
    std::optional<nlohmann::json> questionBox() {
        return sim().findWindow([](const nlohmann::json& w) {
            return w.contains("state") && w["state"].value("caption", "") == "Tapvane Lite" &&
                   w["state"].value("icon", "") == "question";
        });
    }
};

std::string boxText(const std::optional<nlohmann::json>& box) {
    return box ? (*box)["state"].value("text", "") : std::string();
}

TEST_F(LayoutFileTest, ADamagedLayoutIsNamedAndWrittenOverOnlyWhenTheUserSaysSo) {
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* wrong; // the report's words for what is wrong
    } kDamage[] = {
        {"one byte short", [](std::string& b) { b.pop_back(); }, "the file ends inside the entry of key 0x"},
        {"bad magic", [](std::string& b) { b[0] = 'X'; }, "the file's heading is damaged (Invalid Keys Layout File!)"},
        {"bad tag", [](std::string& b) { b[kFirstCommentTag] = 0x11; },
         "the entry of key 0x45 in set 0 is damaged (Invalid CString stream)"},
        {"length 0xFFFFFFFF",
         [](std::string& b) { b.replace(kFirstCommentTag + 1, 4, std::string(4, '\xFF')); },
         "the file ends inside the entry of key 0x45 in set 0"},
    };
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        bootDevice();
        std::string damaged = *deviceFile(kLayoutFile);
        c.damage(damaged);
        ASSERT_TRUE(putDeviceFile(kLayoutFile, damaged));
        startConfig();
        const std::size_t loads = traced("cmd 38").size();

        chooseFromMenu(3); // Edit Key-Mapping...
        const std::string report = boxText(reportBox());
        EXPECT_NE(report.find("The key layout file \"\\My Documents\\Tapvane Lite\\Test.lay\" cannot be read: " +
                              std::string(c.wrong)),
                  std::string::npos)
            << report;
        press("Enter");
        ASSERT_FALSE(reportBox());
        press("Softkey1"); // OK in the key list
        const std::string question = boxText(questionBox());
        EXPECT_EQ(question, "The key layout file \"\\My Documents\\Tapvane Lite\\Test.lay\" could not be read. Replace "
                            "it with the key list shown?");
        press("Enter"); // No, the default
        EXPECT_EQ(deviceFile(kLayoutFile), damaged) << "left as it was";
        EXPECT_EQ(traced("cmd 38").size(), loads) << "the service keeps what it read";

        // Asked again, Yes writes the list shown; the file reads from then on.
        chooseFromMenu(3);
        ASSERT_TRUE(reportBox());
        press("Enter");
        press("Softkey1");
        ASSERT_TRUE(questionBox());
        press("Softkey1"); // Yes
        EXPECT_EQ(deviceFile(kLayoutFile)->size(), kLayoutEntriesOffset) << "the empty list shown";
        EXPECT_EQ(traced("cmd 38").size(), loads + 1);
        chooseFromMenu(3);
        EXPECT_FALSE(reportBox()) << "written, it reads";
        press("Softkey1");
        EXPECT_FALSE(questionBox());
        TearDown();
        SetUp();
    }
}

TEST_F(LayoutFileTest, ALayoutOfALaterVersionIsRewrittenOnlyWithTheUsersWord) {
    bootDevice();
    std::string later = *deviceFile(kLayoutFile);
    later[kLayoutVersionOffset] = 2;
    ASSERT_TRUE(putDeviceFile(kLayoutFile, later));
    startConfig();
    chooseFromMenu(3);
    EXPECT_FALSE(reportBox()) << "it reads";
    press("Softkey1");
    EXPECT_EQ(boxText(questionBox()),
              "The key layout file \"\\My Documents\\Tapvane Lite\\Test.lay\" was written by a later version of Tapvane "
              "Lite (version 2). Replace it with a version-1 file of the key list shown?");
    press("Softkey2"); // No
    EXPECT_EQ(deviceFile(kLayoutFile), later);
    chooseFromMenu(3);
    press("Softkey1");
    press("Softkey1"); // Yes
    std::string rewritten = later;
    rewritten[kLayoutVersionOffset] = 1;
    EXPECT_EQ(deviceFile(kLayoutFile), rewritten) << "the same keys, as version 1";
}

} // namespace
} // namespace tapvane::config::testing
