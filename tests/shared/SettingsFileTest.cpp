#include "shared/SettingsFile.h"
#include "shared/FileFormats.h"
#include "shared/QuestionBox.h"
#include "shared/ServiceSettingsFile.h"

#include "core/Modules.h"
#include "tests/shared/DeviceFiles.h"
#include "tests/shared/RecordingSender.h"
#include "ui/Exception.h"

#include <ce/dialogs.h>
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

std::vector<std::u16string> questions;
int answer = IDNO;
int recordQuestion(HWND, LPCWSTR text, LPCWSTR caption, UINT style) {
    EXPECT_EQ(std::u16string(caption), u"Tapvane Lite");
    EXPECT_EQ(style, 0x10124u) << "Yes and No, No the default";
    questions.emplace_back(text);
    return answer;
}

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
        questions.clear();
        answer = IDNO;
        vela::setReportBox(recordReport);
        setQuestionBox(recordQuestion);
        settings.path = kPath;
    }
    void TearDown() override {
        vela::setReportBox(nullptr);
        setQuestionBox(nullptr);
        DeviceFiles::TearDown();
    }
    static Bytes recordBytes(const SettingsRecord& r) {
        const auto bytes = encode(r);
        return Bytes(bytes.begin(), bytes.end());
    }
    static SettingsRecord defaults() {
        SettingsRecord r;
        applyDefaults(r);
        return r;
    }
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
    // Every field a value of its own, so that neither reader can take one field for another.
    SettingsRecord record;
    record.version = 2;
    std::uint16_t value = 11;
    for (std::uint16_t* field : {&record.enabled, &record.showTrayIcon, &record.enableOnReset,
                                 &record.doubleClickAction, &record.doubleClickTimeout, &record.holdAction,
                                 &record.holdTimeout, &record.dpadSelection, &record.centreButton, &record.cursorMode,
                                 &record.holdRepeatAfter, &record.doubleClickRepeatAfter})
        *field = value++;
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

// The report names the file and the part of it where reading stopped, between the report's separators.
std::u16string reportedMessage(const std::u16string& report) {
    const std::u16string separator = u"\r\n----------\r\n";
    const std::size_t from = report.find(separator);
    if (from == std::u16string::npos) return {};
    const std::size_t to = report.find(separator, from + separator.size());
    return report.substr(from + separator.size(), to - from - separator.size());
}

TEST_F(SettingsFile, FileEndingEarlyIsReportedAndKeepsWhatWasRead) {
    SettingsRecord record = defaults();
    record.holdTimeout = 999;
    const Bytes whole =
        ByteBuilder().raw(recordBytes(record)).u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes();
    Bytes badTag = ByteBuilder().raw(recordBytes(record)).u16(2).text(u"Notes").bytes();
    badTag[50] = 0x11;
    const struct {
        Bytes file;
        std::uint16_t holdTimeout; // as loaded
        std::int32_t texts;
        const char* code;
        std::u16string_view wrong; // the report's words for what is wrong
    } cases[] = {
        {Bytes(whole.begin(), whole.begin() + 12), 0, 0, "26", u"the file ends inside the settings record"},
        {Bytes(whole.begin(), whole.begin() + 48), 999, 0, "26", u"the file ends inside the count of the exception list"},
        {Bytes(whole.begin(), whole.begin() + 70), 999, 1, "26",
         u"the file ends inside text 2 of 2 of the exception list"},
        {badTag, 999, 0, "80070057", u"text 1 of 2 of the exception list is damaged (Invalid CString stream)"},
    };
    for (const auto& c : cases) {
        const std::size_t size = c.file.size();
        ASSERT_TRUE(put(kPath, c.file));
        Settings loaded;
        loaded.path = kPath;
        reports.clear();
        EXPECT_EQ(loadSettings(loaded, service), SettingsLoad::Reported) << size;
        EXPECT_EQ(loaded.record.holdTimeout, c.holdTimeout) << size;
        EXPECT_EQ(loaded.record.version, 2) << size;
        EXPECT_EQ(loaded.exceptions.count, c.texts) << size;
        ASSERT_EQ(reports.size(), 1u) << size;
        const std::string first = "vela::IOException (" + std::string(c.code) + ")\r\n";
        EXPECT_EQ(reports[0].rfind(std::u16string(first.begin(), first.end()), 0), 0u) << size;
        EXPECT_EQ(reportedMessage(reports[0]),
                  u"The settings file \"\\TapvaneLite.dat\" cannot be read: " + std::u16string(c.wrong) + u".");
        EXPECT_EQ(get(kPath).size(), size) << "nothing is written";

        SettingsRecord serviceRecord;
        ServiceExceptionList list;
        loadSettingsFile(serviceRecord, list, kPath);
        EXPECT_EQ(serviceRecord.holdTimeout, c.holdTimeout) << size;
        EXPECT_EQ(list.paths.size(), 0u) << size;
        EXPECT_TRUE(service.sent.empty()) << size;

        // The first change writes the whole file from what was read, so later starts read it without a
        // report; a record-only save would leave the damaged tail behind.
        loaded.record.doubleClickAction = 1;
        ASSERT_TRUE(saveSettings(loaded, false, service)) << size;
        ByteBuilder expected;
        expected.raw(recordBytes(loaded.record)).u16(static_cast<std::uint16_t>(c.texts));
        if (c.texts == 1) expected.text(u"Notes");
        EXPECT_EQ(get(kPath), expected.bytes()) << size;
        EXPECT_EQ(service.sent, (std::vector<SentCommand>{kReload, recordCommand(loaded.record)})) << size;
        service.sent.clear();
        reports.clear();
        Settings again;
        again.path = kPath;
        EXPECT_EQ(loadSettings(again, service), SettingsLoad::Loaded) << size;
        EXPECT_EQ(texts(again.exceptions), texts(loaded.exceptions)) << size;
        EXPECT_TRUE(reports.empty()) << size;

        // Whole again, the file takes record-only saves once more.
        loaded.record.holdAction = 0;
        ASSERT_TRUE(saveSettings(loaded, false, service)) << size;
        EXPECT_EQ(service.sent, std::vector<SentCommand>{recordCommand(loaded.record)}) << size;
        service.sent.clear();
    }
}

// Both programs read a file of a later version alike: the defaults for its record, its list where a
// version-2 file has it. Neither writes over what it could not read unless the user says so.
TEST_F(SettingsFile, VersionAboveTwo) {
    SettingsRecord future{};
    future.version = 3;
    future.enabled = 0;
    future.cursorMode = 1;
    future.holdRepeatAfter = 400;
    future.reserved26[0] = 9;
    const Bytes tail = ByteBuilder().u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").raw({7, 7}).bytes();
    const Bytes file = ByteBuilder().raw(recordBytes(future)).raw(tail).bytes();
    ASSERT_TRUE(put(kPath, file));

    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Loaded);
    EXPECT_EQ(settings.record, defaults()) << "the service's defaults, as version 2";
    EXPECT_EQ(settings.laterVersion, 3);
    EXPECT_EQ(texts(settings.exceptions), (std::vector<std::u16string>{u"Notes", u"\\Windows\\notes.exe"}));
    EXPECT_TRUE(reports.empty());

    SettingsRecord serviceRecord{};
    ServiceExceptionList list;
    loadSettingsFile(serviceRecord, list, kPath);
    EXPECT_EQ(serviceRecord, settings.record) << "the record the service works with is the one shown";
    EXPECT_EQ(list.paths, std::vector<std::u16string>{u"\\Windows\\notes.exe"});
    SettingsRecord cursor = serviceRecord;
    cursor.cursorMode = static_cast<std::uint16_t>(CursorMode::Word);
    EXPECT_FALSE(saveRecord(cursor, kPath)) << "the service leaves the later record alone";
    EXPECT_EQ(get(kPath), file);

    // No leaves the file as it is, for this save and the next; each asks.
    settings.record.holdTimeout = 300;
    EXPECT_FALSE(saveSettings(settings, false, service));
    EXPECT_FALSE(saveSettings(settings, true, service));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0],
              u"The settings file \"\\TapvaneLite.dat\" was written by a later version of Tapvane Lite (version 3), "
              u"whose settings this version cannot read. Replace it with the settings shown here?");
    EXPECT_EQ(get(kPath), file);
    EXPECT_TRUE(service.sent.empty());
    EXPECT_TRUE(reports.empty()) << "the user's own answer is not an error";

    // Yes writes a version-2 file of what is shown, the list read among it, and asks no more.
    answer = IDYES;
    ASSERT_TRUE(saveSettings(settings, false, service));
    const Bytes written = ByteBuilder()
                              .raw(recordBytes(settings.record))
                              .u16(2)
                              .text(u"Notes")
                              .text(u"\\Windows\\notes.exe")
                              .bytes();
    EXPECT_EQ(get(kPath), written);
    EXPECT_EQ(service.sent, (std::vector<SentCommand>{kReload, recordCommand(settings.record)}));
    settings.record.holdTimeout = 320;
    ASSERT_TRUE(saveSettings(settings, false, service));
    EXPECT_EQ(questions.size(), 3u);
}

TEST_F(SettingsFile, AListTooLongForItsCountIsReportedNotWritten) {
    const Bytes before = ByteBuilder().raw(recordBytes(defaults())).u16(0).bytes();
    ASSERT_TRUE(put(kPath, before));
    settings.record = defaults();
    const vela::String text(u"x");
    for (int i = 0; i < 0x10000; ++i)
        ASSERT_TRUE(settings.exceptions.append(text));
    EXPECT_FALSE(saveSettings(settings, true, service));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(u"vela::IOException (57)\r\n", 0), 0u) << "ERROR_INVALID_PARAMETER";
    EXPECT_EQ(reportedMessage(reports[0]), u"The settings file \"\\TapvaneLite.dat\" cannot be written: the exception "
                                           u"list holds more texts than its count can hold.");
    EXPECT_EQ(get(kPath), before) << "a count cut to 16 bits would leave a file that no longer reads";
    EXPECT_TRUE(service.sent.empty());

    // A file another program holds: the write's own reason.
    settings.exceptions.removeAll();
    HANDLE other = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(saveSettings(settings, false, service));
    CloseHandle(other);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reportedMessage(reports[1]),
              u"The settings file \"\\TapvaneLite.dat\" cannot be written: it is in use by another program.");
}

class UnreadSettingsFile : public SettingsFile {
protected:
    // The file is put there and held open by another program while the configuration program starts.
    void startHeld(const Bytes& file) {
        ASSERT_TRUE(put(kPath, file));
        other_ = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other_, INVALID_HANDLE_VALUE);
        ASSERT_EQ(loadSettings(settings, service), SettingsLoad::Unreadable);
        ASSERT_EQ(reports.size(), 1u);
        reports.clear();
    }
    void release() {
        CloseHandle(other_);
        other_ = INVALID_HANDLE_VALUE;
    }
    void TearDown() override {
        if (other_ != INVALID_HANDLE_VALUE) release();
        SettingsFile::TearDown();
    }
    HANDLE other_ = INVALID_HANDLE_VALUE;
};

const Bytes kNotesList = ByteBuilder().u16(2).text(u"Notes").text(u"\\Windows\\notes.exe").bytes();

TEST_F(UnreadSettingsFile, IsReportedByNameWhileThePagesShowTheDefaultsAndIsNeverWrittenOver) {
    SettingsRecord stored = defaults();
    stored.holdTimeout = 300;
    const Bytes file = ByteBuilder().raw(recordBytes(stored)).raw(kNotesList).bytes();
    ASSERT_TRUE(put(kPath, file));
    HANDLE other = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    EXPECT_EQ(loadSettings(settings, service), SettingsLoad::Unreadable);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].substr(0, 22), u"vela::IOException (20)") << "the open's own error 32, not 6";
    EXPECT_EQ(reportedMessage(reports[0]),
              u"The settings file \"\\TapvaneLite.dat\" cannot be opened: it is in use by another program.");
    EXPECT_EQ(settings.record, defaults()) << "not a record of zeros";
    EXPECT_TRUE(service.sent.empty());

    // While the file still cannot be read, a change is refused rather than written over it, and trying
    // again without a change reports nothing more.
    settings.record.doubleClickAction = 1;
    EXPECT_FALSE(saveSettings(settings, false, service));
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_FALSE(readUnreadSettings(settings, service));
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
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).raw(kNotesList).bytes());
    EXPECT_EQ(texts(settings.exceptions), (std::vector<std::u16string>{u"Notes", u"\\Windows\\notes.exe"}));
    EXPECT_EQ(service.sent, std::vector<SentCommand>{recordCommand(expected)});
}

// Each refused save finds what changed since the one before, so a field the user sets back to the value
// it was shown with is the user's choice too.
TEST_F(UnreadSettingsFile, AFieldSetBackToItsFirstValueIsStored) {
    SettingsRecord stored = defaults();
    stored.holdRepeatAfter = 500;
    stored.dpadSelection = 0;
    startHeld(ByteBuilder().raw(recordBytes(stored)).raw(kNotesList).bytes());
    settings.record.holdRepeatAfter = 400;
    EXPECT_FALSE(saveSettings(settings, false, service));
    settings.record.holdRepeatAfter = 0; // "Never", as first shown
    EXPECT_FALSE(saveSettings(settings, false, service));
    release();

    ASSERT_TRUE(readUnreadSettings(settings, service));
    SettingsRecord expected = stored;
    expected.holdRepeatAfter = 0;
    EXPECT_EQ(settings.record, expected) << "the file's own dpadSelection, the user's holdRepeatAfter";
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).raw(kNotesList).bytes());
    EXPECT_EQ(service.sent, std::vector<SentCommand>{recordCommand(expected)});
}

TEST_F(UnreadSettingsFile, ThatReadsWithoutChangesIsSentToTheServiceAndNotWritten) {
    SettingsRecord stored = defaults();
    stored.enabled = 0;
    const Bytes file = ByteBuilder().raw(recordBytes(stored)).raw(kNotesList).bytes();
    startHeld(file);
    release();
    ASSERT_TRUE(readUnreadSettings(settings, service));
    EXPECT_EQ(settings.record, stored);
    EXPECT_EQ(get(kPath), file);
    EXPECT_EQ(service.sent, std::vector<SentCommand>{recordCommand(stored)});
    EXPECT_FALSE(readUnreadSettings(settings, service)) << "read once";
}

// A file that reads at last but ends early is reported once, what it held is kept, and the save goes on
// as a full one, so that later saves are not refused.
TEST_F(UnreadSettingsFile, ThatReadsDamagedIsReportedOnceAndSavedWhole) {
    startHeld(ByteBuilder().raw(recordBytes(defaults())).raw(kNotesList).bytes());
    release();
    SettingsRecord stored = defaults();
    stored.holdTimeout = 260;
    ASSERT_TRUE(put(kPath, ByteBuilder().raw(recordBytes(stored)).u16(2).text(u"Notes").bytes()));

    settings.record.doubleClickTimeout = 100;
    ASSERT_TRUE(saveSettings(settings, false, service));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reportedMessage(reports[0]), u"The settings file \"\\TapvaneLite.dat\" cannot be read: the file ends "
                                           u"inside text 2 of 2 of the exception list.");
    SettingsRecord expected = stored;
    expected.doubleClickTimeout = 100;
    EXPECT_EQ(get(kPath), ByteBuilder().raw(recordBytes(expected)).u16(1).text(u"Notes").bytes());
    settings.record.holdAction = 0;
    EXPECT_TRUE(saveSettings(settings, false, service));
    EXPECT_EQ(reports.size(), 1u);
}

// Applications added while the file was unread join its list with the next save of any kind.
TEST_F(UnreadSettingsFile, ApplicationsAddedMeanwhileJoinItsListWhicheverSaveComesNext) {
    for (const bool withList : {true, false}) {
        SCOPED_TRACE(withList ? "the list's own save" : "a record-only save");
        startHeld(ByteBuilder().raw(recordBytes(defaults())).raw(kNotesList).bytes());
        ASSERT_TRUE(settings.exceptions.append(vela::String(u"Help")));
        ASSERT_TRUE(settings.exceptions.append(vela::String(u"\\Windows\\peghelp.exe")));
        if (!withList) {
            EXPECT_FALSE(saveSettings(settings, true, service)) << "the list's save refused";
        }
        release();
        settings.record.holdAction = 2;
        ASSERT_TRUE(saveSettings(settings, withList, service));
        const std::vector<std::u16string> both{u"Notes", u"\\Windows\\notes.exe", u"Help",
                                               u"\\Windows\\peghelp.exe"};
        EXPECT_EQ(texts(settings.exceptions), both) << "the file's list is kept, the new applications follow";
        EXPECT_EQ(get(kPath), ByteBuilder()
                                  .raw(recordBytes(settings.record))
                                  .u16(4)
                                  .text(u"Notes")
                                  .text(u"\\Windows\\notes.exe")
                                  .text(u"Help")
                                  .text(u"\\Windows\\peghelp.exe")
                                  .bytes());
        EXPECT_EQ(service.sent.front(), kReload);
        settings.exceptions.removeAll();
        settings.record = {};
        service.sent.clear();
        reports.clear();
    }
}

TEST_F(UnreadSettingsFile, ThatWentAwayIsMadeAgainWithTheChangesOverTheDefaults) {
    startHeld(recordBytes(defaults()));
    release();
    ASSERT_TRUE(DeleteFileW(kPath));
    settings.record.centreButton = 0;
    ASSERT_TRUE(saveSettings(settings, false, service));
    SettingsRecord expected = defaults();
    expected.centreButton = 0;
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
