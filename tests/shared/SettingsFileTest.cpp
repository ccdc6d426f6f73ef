/*
 * Checks how the configuration program and the service share one settings file: a 48-byte record,
 * a 16-bit count and that many texts, in pairs of name and path. loadSettings and saveSettings are
 * the program's side; loadSettingsFile, reloadExceptions and saveRecord are the service's. The
 * fixture captures commands in a RecordingSender and error boxes in a shared list, so a test can
 * check file, commands and reports after a step. Commands are expected after a successful write: a
 * reload for a full save, the record for a record-only save, and both where a record-only save has
 * to write the whole file.
 */
#include "shared/SettingsFile.h"
#include "shared/FileFormats.h"
#include "shared/ServiceSettingsFile.h"

#include "core/Modules.h"
#include "tests/shared/DeviceFiles.h"
#include "tests/shared/RecordingSender.h"
#include "ui/Exception.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <gtest/gtest.h>

namespace tapvane {
namespace {

using test::ByteBuilder;
using test::Bytes;

constexpr char16_t kPath[] = u"\\TapvaneLite.dat";

using test::RecordingSender;
using test::SentCommand;

// Global because setReportBox takes a plain function; SetUp empties it, and a loop over several
// cases has to clear it again for each.
std::vector<std::u16string> reports;
// Caption and style are checked here, so a test that provokes a report need only look at its text.
int recordReport(HWND, LPCWSTR text, LPCWSTR caption, UINT style) {
    EXPECT_EQ(std::u16string(caption), u"Runtime Exception");
    EXPECT_EQ(style, 0x10010u);
    reports.emplace_back(text);
    return 1;
}

class SettingsFile : public test::DeviceFiles {
protected:
    void SetUp() override {
        DeviceFiles::SetUp();
        reports.clear();
        vela::setReportBox(recordReport);
        settings.path = kPath;
    }
    void TearDown() override {
        // The hook is taken out before the device root goes, so that no test outside this fixture
        // reports into the list.
        vela::setReportBox(nullptr);
        DeviceFiles::TearDown();
    }
    static Bytes recordBytes(const SettingsRecord& r) {
        const auto bytes = encode(r);
        return Bytes(bytes.begin(), bytes.end());
    }
    // Takes the values from applyDefaults itself, so the tests compare against whatever the
    // defaults are and repeat no numbers.
    static SettingsRecord defaults() {
        SettingsRecord r;
        applyDefaults(r);
        return r;
    }
    // Copies the views into strings so that a whole array compares in one expectation, order
    // included.
    static std::vector<std::u16string> texts(const vela::StringArray& array) {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < array.count; ++i)
            out.emplace_back(array.view(i));
        return out;
    }

    Settings settings;
    RecordingSender service;
};

// The command has no payload: it says only that the list changed, and the list itself is found in
// the file.
const SentCommand kReload{2, CMD_RELOAD_EXCEPTIONS, {}};

SentCommand recordCommand(const SettingsRecord& record) {
    const auto bytes = encode(record);
    return {0, CMD_SET_SETTINGS, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

TEST_F(SettingsFile, FirstStartWritesThe50ByteFileAndTellsTheService) {
    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Created);
    EXPECT_EQ(settings.record, defaults());
    // The 48 bytes of the record and a zero count make the 50 bytes.
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(defaults())).u16(0).bytes());
    EXPECT_EQ(service.sent, std::vector<SentCommand>{kReload});
    EXPECT_TRUE(reports.empty());

    // The service, started earlier, found no file and stays disabled.
    SettingsRecord serviceRecord;
    ServiceExceptionList list;
    // No file exists at this path, so enabled keeps the 0 it started with, and the service does
    // not take up the defaults, which have it at 1.
    loadSettingsFile(serviceRecord, list, u"\\elsewhere.dat");
    EXPECT_EQ(serviceRecord.enabled, 0);
}

TEST_F(SettingsFile, ListReadsBackInOrderInBothPrograms) {
    SettingsRecord record = defaults();
    record.holdTimeout = 321;
    // Texts alternate name and path, so the service takes those at index 1 and 3. Of five texts, 5
    // / 2 = 2 pairs are whole and the last name is left out, while the configuration program keeps
    // all five.
    ASSERT_TRUE(put(kPath, ByteBuilder()
                               .raw(recordBytes(record))
                               .u16(5)
                               .text(u"Notes")
                               .text(u"\\Windows\\notes.exe")
                               .text(u"Help")
                               .text(u"\\Windows\\peghelp.exe")
                               .text(u"Name without a path")
                               .bytes()));
    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    EXPECT_EQ(settings.record, record);
    EXPECT_EQ(texts(settings.exceptions),
              (std::vector<std::u16string>{u"Notes", u"\\Windows\\notes.exe", u"Help",
                                           u"\\Windows\\peghelp.exe", u"Name without a path"}));
    EXPECT_TRUE(service.sent.empty());

    SettingsRecord serviceRecord;
    ServiceExceptionList list;
    loadSettingsFile(serviceRecord, list, kPath);
    EXPECT_EQ(serviceRecord, record);
    EXPECT_EQ(list.paths, (std::vector<std::u16string>{u"\\Windows\\notes.exe", u"\\Windows\\peghelp.exe"}))
        << "an odd count keeps count / 2 applications";
}

TEST_F(SettingsFile, VersionOneIsUpgradedByItsFirstSave) {
    SettingsRecord old = defaults();
    old.version = 1;
    old.cursorMode = 1;
    // A version 1 file ends after the 48-byte record; it has neither count nor list.
    ASSERT_TRUE(put(kPath, recordBytes(old)));
    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    EXPECT_EQ(settings.record, old);
    EXPECT_EQ(settings.exceptions.count, 0);

    SettingsRecord serviceRecord;
    ServiceExceptionList list;
    // The marker shows that the service leaves its list alone for version 1 and does not empty it.
    list.paths = {u"stale"};
    loadSettingsFile(serviceRecord, list, kPath);
    EXPECT_EQ(serviceRecord, old);
    EXPECT_EQ(list.paths, std::vector<std::u16string>{u"stale"}) << "version 1 has no list to read";

    settings.record.holdTimeout = 250;
    // Writing just the record would leave a version 2 file without a count. The save therefore
    // becomes a full one, the file grows from 48 to 50 bytes, and the reload command goes out
    // ahead of the record command.
    ASSERT_TRUE(saveSettings(settings, false, service)); // a record-only change
    SettingsRecord expected = old;
    expected.version = 2;
    expected.holdTimeout = 250;
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).u16(0).bytes());
    EXPECT_EQ(settings.record.version, 2);
    EXPECT_EQ(service.sent, (std::vector<SentCommand>{kReload, recordCommand(expected)}))
        << "the upgrade is a full save, and the changed record still reaches the service";
}

TEST_F(SettingsFile, AFailedUpgradeStaysVersionOneAndIsTriedAgainInFull) {
    SettingsRecord old = defaults();
    old.version = 1;
    ASSERT_TRUE(put(kPath, recordBytes(old)));
    ASSERT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    // Share mode 0 makes other opens of the file fail until this handle is closed, as when another
    // program holds it.
    HANDLE other = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    settings.record.holdTimeout = 250;
    EXPECT_FALSE(saveSettings(settings, false, service));
    EXPECT_EQ(settings.record.version, 1) << "not marked version 2 before a full save went through";
    CloseHandle(other);

    // A second change on top of the first: the failed save kept holdTimeout in memory, so the
    // retry must write both. Had the version already gone to 2, this save would have written the
    // record alone, and the file would lack its count.
    settings.record.doubleClickTimeout = 140;
    ASSERT_TRUE(saveSettings(settings, false, service));
    SettingsRecord expected = old;
    expected.version = 2;
    expected.holdTimeout = 250;
    expected.doubleClickTimeout = 140;
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).u16(0).bytes()) << "the list was written";
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Loaded) << "the upgraded file reads without error";
}

TEST_F(SettingsFile, RecordOnlySaveKeepsTheListAndSendsTheRecord) {
    const Bytes list = ByteBuilder().u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes();
    ASSERT_TRUE(put(kPath, ByteBuilder().raw(recordBytes(defaults())).raw(list).bytes()));
    ASSERT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    settings.record.doubleClickAction = 1;
    settings.exceptions.removeAll(); // not written by a record-only save

    ASSERT_TRUE(saveSettings(settings, false, service));
    // The list in memory is empty by now, so these list bytes can only be the ones already in the
    // file: the save replaced the first 48 bytes and nothing after them.
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(settings.record)).raw(list).bytes());
    EXPECT_EQ(service.sent, (std::vector<SentCommand>{{0, CMD_SET_SETTINGS, recordBytes(settings.record)}}));
    EXPECT_EQ(service.sent[0].payload.size(), 48u);
}

TEST_F(SettingsFile, FullSaveCutsAnOlderLongerList) {
    // The old file has 48 + 2 + 15 + 41 = 106 bytes and the new one 50, so a save that did not
    // shorten the file would leave 56 bytes of old texts behind.
    ASSERT_TRUE(put(kPath, ByteBuilder()
                               .raw(recordBytes(defaults()))
                               .u16(2)
                               .text(u"Notes")
                               .text(u"\\Windows\\notes.exe")
                               .bytes()));
    settings.record = defaults();
    ASSERT_TRUE(saveSettings(settings, true, service));
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(defaults())).u16(0).bytes());
    EXPECT_EQ(service.sent, std::vector<SentCommand>{kReload});
}

TEST_F(SettingsFile, FileEndingEarlyIsReportedAndKeepsWhatWasRead) {
    SettingsRecord record = defaults();
    record.holdTimeout = 999;
    const Bytes whole =
        ByteBuilder().raw(recordBytes(record)).u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes();
    // Each size cuts a different part. 12 bytes hold the version but not holdTimeout; 48 hold the
    // record but no count; 70 hold the count, the first text up to byte 65, and the tag and length
    // of the second without its characters, so one text is loaded.
    const struct {
        std::size_t size;
        std::uint16_t holdTimeout; // as loaded
        std::int32_t texts;
    } cases[] = {{12, 0, 0}, {48, 999, 0}, {70, 999, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(put(kPath, Bytes(whole.begin(), whole.begin() + static_cast<long>(c.size))));
        Settings loaded;
        loaded.path = kPath;
        reports.clear();
        EXPECT_EQ(loadSettings(loaded, service), SettingsLoad::Reported) << c.size;
        EXPECT_EQ(loaded.record.holdTimeout, c.holdTimeout) << c.size;
        EXPECT_EQ(loaded.record.version, 2) << c.size;
        EXPECT_EQ(loaded.exceptions.count, c.texts) << c.size;
        ASSERT_EQ(reports.size(), 1u) << c.size;
        // Searching backwards from position 0 tests only the start of the report. The code is
        // printed in hexadecimal: 26 is 38, ERROR_HANDLE_EOF.
        EXPECT_EQ(reports[0].rfind(u"vela::IOException (26)\r\n", 0), 0u) << c.size;
        EXPECT_EQ(get(kPath).size(), c.size) << "nothing is written";

        SettingsRecord serviceRecord;
        ServiceExceptionList list;
        loadSettingsFile(serviceRecord, list, kPath);
        EXPECT_EQ(serviceRecord.holdTimeout, c.holdTimeout) << c.size;
        // The cut at 70 leaves a name without its path, and the service keeps nothing of an
        // unfinished pair.
        EXPECT_EQ(list.paths.size(), 0u) << c.size;
    }
    EXPECT_TRUE(service.sent.empty());
}

// The two sides treat a newer version differently: the program takes the version number and stops
// there, while the service falls back to defaults for the record and still reads the list.
TEST_F(SettingsFile, VersionAboveTwo) {
    SettingsRecord future{};
    future.version = 3;
    future.enabled = 0;
    future.cursorMode = 1;
    future.holdRepeatAfter = 400;
    future.reserved26[0] = 9;
    ASSERT_TRUE(put(
        kPath,
        ByteBuilder().raw(recordBytes(future)).u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes()));

    // The file has 0 here, so the 1 that remains shows that the program stopped before this field.
    settings.record.enabled = 1;
    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    EXPECT_EQ(settings.record.version, 3);
    EXPECT_EQ(settings.record.enabled, 1) << "the rest of the record is not read";
    EXPECT_EQ(settings.exceptions.count, 0);

    // The file's cursor mode is 1 and the service's own is 3, so the result shows which was kept.
    // The version expected afterwards is that of the defaults and not the file's 3.
    SettingsRecord serviceRecord{};
    serviceRecord.cursorMode = 3;
    serviceRecord.doubleClickRepeatAfter = 500;
    ServiceExceptionList list;
    loadSettingsFile(serviceRecord, list, kPath);
    SettingsRecord expected = defaults();
    expected.cursorMode = 3;
    expected.doubleClickRepeatAfter = 500;
    EXPECT_EQ(serviceRecord, expected) << "defaults, keeping its own cursor mode and repeats";
    EXPECT_EQ(list.paths, std::vector<std::u16string>{u"\\Windows\\notes.exe"});
}

TEST_F(SettingsFile, AListTooLongForItsCountIsReportedNotWritten) {
    const Bytes before = ByteBuilder().raw(recordBytes(defaults())).u16(0).bytes();
    ASSERT_TRUE(put(kPath, before));
    settings.record = defaults();
    const vela::String text(u"x");
    // These 65536 texts are one more than the 16-bit count can hold; its low 16 bits would be 0.
    // The save has to refuse before it changes the file.
    for (int i = 0; i < 0x10000; ++i)
        ASSERT_TRUE(settings.exceptions.append(text));
    EXPECT_FALSE(saveSettings(settings, true, service));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(u"vela::IOException (57)\r\n", 0), 0u) << "ERROR_INVALID_PARAMETER";
    EXPECT_EQ(get(kPath), before) << "a count cut to 16 bits would leave a file that no longer reads";
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(SettingsFile, AFileInUseIsReportedWithItsOwnErrorAndNeverWrittenOver) {
    // The timeout of 300 and the list are content that the unread settings in memory lack, so a
    // save that simply wrote over the file would show.
    SettingsRecord stored = defaults();
    stored.holdTimeout = 300;
    const Bytes list = ByteBuilder().u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes();
    const Bytes file = ByteBuilder().raw(recordBytes(stored)).raw(list).bytes();
    ASSERT_TRUE(put(kPath, file));
    HANDLE other = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    // The failed load leaves the record as it was and the settings marked unread, which makes a
    // later saveSettings read the file before it writes.
    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Unreadable);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].substr(0, 22), u"vela::IOException (20)") << "the open's own error 32, not 6";
    EXPECT_NE(reports[0].find(kPath), std::u16string::npos) << "the report names the file";
    EXPECT_EQ(settings.record.version, 0) << "no defaults over settings that exist";

    // While the file still cannot be read, a change is refused rather than written over it.
    settings.record.doubleClickAction = 1;
    EXPECT_FALSE(saveSettings(settings, false, service));
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(service.sent.empty()) << "no command after a refused save";
    CloseHandle(other);
    EXPECT_EQ(get(kPath), file);

    // Once it reads, the change goes over what the file holds, and the list stays.
    ASSERT_TRUE(saveSettings(settings, false, service));
    SettingsRecord expected = stored;
    expected.doubleClickAction = 1;
    EXPECT_EQ(settings.record, expected);
    EXPECT_FALSE(settings.unread);
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).raw(list).bytes());
    EXPECT_EQ(texts(settings.exceptions), (std::vector<std::u16string>{u"Notes", u"\\Windows\\notes.exe"}));
    EXPECT_EQ(service.sent, std::vector<SentCommand>{recordCommand(expected)});
}

TEST_F(SettingsFile, ApplicationsAddedWhileTheFileWasUnreadJoinItsList) {
    const Bytes list = ByteBuilder().u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes();
    ASSERT_TRUE(put(kPath, ByteBuilder().raw(recordBytes(defaults())).raw(list).bytes()));
    HANDLE other = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ASSERT_EQ(loadSettings(settings, service), SettingsLoad::Unreadable);
    CloseHandle(other);

    // The list in memory is empty after the failed load, so these two texts count as additions to
    // the file's list and not as a replacement for it.
    ASSERT_TRUE(settings.exceptions.append(vela::String(u"Help")));
    ASSERT_TRUE(settings.exceptions.append(vela::String(u"\\Windows\\peghelp.exe")));
    ASSERT_TRUE(saveSettings(settings, true, service));
    const std::vector<std::u16string> both{u"Notes", u"\\Windows\\notes.exe", u"Help", u"\\Windows\\peghelp.exe"};
    EXPECT_EQ(texts(settings.exceptions), both) << "the file's list is kept, the new applications follow";
    EXPECT_EQ(get(kPath), ByteBuilder()
                              .raw(recordBytes(defaults()))
                              .u16(4)
                              .text(u"Notes")
                              .text(u"\\Windows\\notes.exe")
                              .text(u"Help")
                              .text(u"\\Windows\\peghelp.exe")
                              .bytes());
    EXPECT_EQ(service.sent, std::vector<SentCommand>{kReload});
}

TEST_F(SettingsFile, AnUnreadFileThatWentAwayIsMadeAgainWithTheChangesOverTheDefaults) {
    ASSERT_TRUE(put(kPath, recordBytes(defaults())));
    HANDLE other = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ASSERT_EQ(loadSettings(settings, service), SettingsLoad::Unreadable);
    CloseHandle(other);
    // With the file gone there is nothing to merge into, so the save has to start from the
    // defaults.
    ASSERT_TRUE(DeleteFileW(kPath));

    settings.record.enabled = 1; // Activate pressed over the record that was never read
    settings.record.centreButton = 1;
    settings.record.centreButton = 0; // changed and changed back: not the user's change in the end
    // Although only the record was asked for, a missing file is written whole, with a zero count,
    // and both commands follow. The 1 in enabled is also its default, and centreButton is back at
    // its starting value, so the result equals the defaults.
    ASSERT_TRUE(saveSettings(settings, false, service));
    SettingsRecord expected = defaults();
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).u16(0).bytes());
    EXPECT_EQ(service.sent, (std::vector<SentCommand>{kReload, recordCommand(expected)}));
}

TEST_F(SettingsFile, ServiceReloadsTheListAndWritesOnlyTheRecord) {
    ASSERT_TRUE(put(kPath, ByteBuilder()
                               .raw(recordBytes(defaults()))
                               .u16(4)
                               .text(u"Notes")
                               .text(u"\\Windows\\notes.exe")
                               .text(u"Same path, other name")
                               .text(u"\\Windows\\notes.exe")
                               .bytes()));
    ServiceExceptionList list;
    list.paths = {u"old"};
    // The old list is replaced by one path per pair, and duplicates stay. A missing file, in
    // contrast, leaves the list as it was.
    EXPECT_EQ(reloadExceptions(list, kPath), ExceptionsReload::Reloaded);
    EXPECT_EQ(list.paths, (std::vector<std::u16string>{u"\\Windows\\notes.exe", u"\\Windows\\notes.exe"}));
    EXPECT_EQ(reloadExceptions(list, u"\\missing.dat"), ExceptionsReload::Unchanged);
    EXPECT_EQ(list.paths.size(), 2u);

    const Bytes before = get(kPath);
    SettingsRecord record = defaults();
    record.cursorMode = static_cast<std::uint16_t>(CursorMode::FastMoving);
    ASSERT_TRUE(saveRecord(record, kPath));
    Bytes expected = recordBytes(record);
    // Everything from byte 48 on, the count and the texts with their names, must come through the
    // service's save byte for byte.
    expected.insert(expected.end(), before.begin() + 48, before.end());
    EXPECT_EQ(get(kPath), expected);
}

TEST_F(SettingsFile, ServiceStopsAtALengthPastTheEnd) {
    // The third text, the name of the second pair, claims 0xFFFFFFF0 characters. The pair before
    // it is complete and is kept, the path after it is not reached, and the reload still counts as
    // done.
    ASSERT_TRUE(put(kPath, ByteBuilder()
                               .raw(recordBytes(defaults()))
                               .u16(4)
                               .text(u"A")
                               .text(u"\\a.exe")
                               .raw({0xC2})
                               .u32(0xFFFFFFF0)
                               .text(u"\\b.exe")
                               .bytes()));
    ServiceExceptionList list;
    EXPECT_EQ(reloadExceptions(list, kPath), ExceptionsReload::Reloaded);
    EXPECT_EQ(list.paths, std::vector<std::u16string>{u"\\a.exe"});
}

TEST_F(SettingsFile, EachProgramUsesTheFileBesideItsExecutable) {
    // Both programs arrive at one file because they sit in one folder: the name after the last
    // backslash is replaced by that of the settings file. A path without a backslash, as in the
    // last check, gives the bare file name.
    ce::core::setCurrentModulePath(u"\\Program Files\\Tapvane Lite\\TPVLServ.exe");
    EXPECT_EQ(serviceSettingsPath(), u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat");
    ce::core::setCurrentModulePath(u"\\Program Files\\Tapvane Lite\\TapvaneLite.exe");
    EXPECT_EQ(ownSettingsPath(), u"\\Program Files\\Tapvane Lite\\TapvaneLite.dat");
    EXPECT_EQ(settingsPathBeside(u"TPVLServ.exe"), u"TapvaneLite.dat");
}

} // namespace
} // namespace tapvane
