#include "shared/CurrentLayout.h"
#include "shared/LayoutFile.h"
#include "shared/LayoutName.h"
#include "shared/ServiceLayoutFile.h"

#include "tests/shared/DeviceFiles.h"
#include "tests/shared/RecordingSender.h"
#include "ui/Exception.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/registry.h>

#include <gtest/gtest.h>

namespace tapvane {
namespace {

using test::Bytes;
using test::SentCommand;

constexpr char16_t kFolder[] = u"\\My Documents\\Tapvane Lite";

// The comment on key 0x41 is a marker: it tells a test whether the model came from a given file or
// was left alone.
KeyLayout layoutWithComment(std::u16string comment) {
    KeyLayout model;
    model.keyType[0][0x41] = 2;
    model.comment[0][0x41] = std::move(comment);
    return model;
}

// Characters go low byte first and a two-byte zero closes the path, so the expected payload is
// (length + 1) * 2 bytes long.
Bytes loadCommandPayload(std::u16string_view path) {
    Bytes bytes;
    for (char16_t c : path) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Remembers the stored names, so that a test sees the registry step.
class RecordingNames final : public LayoutNameStore {
public:
    // start is empty unless a test sets it, which stands for a device where no layout was chosen
    // yet.
    std::u16string loadLayoutName() override { return start; }
    void storeLayoutName(std::u16string_view name) override { stored.emplace_back(name); }
    std::u16string start;
    std::vector<std::u16string> stored;
};

class CurrentLayoutTest : public test::DeviceFiles {
protected:
    KeyLayout model;
    test::RecordingSender service;
};

TEST_F(CurrentLayoutTest, LayoutFilesLiveInTheDocumentsFolder) {
    // This has to come before layoutPath, which creates the folder as a side effect. The put below
    // relies on that folder too.
    EXPECT_EQ(GetFileAttributesW(kFolder), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(layoutPath(u"Mine.lay"), u"\\My Documents\\Tapvane Lite\\Mine.lay");
    EXPECT_NE(GetFileAttributesW(kFolder) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder is created";

    ASSERT_TRUE(put(u"\\My Documents\\Tapvane Lite\\Mine.lay", Bytes(5000, 0xEE)));
    saveLayout(KeyLayout{}, u"Mine.lay");
    // With no key configured the file is the 26 bytes before the tables and the 1024 bytes of
    // tables. Anything above 1050 would be left over from the 5000 bytes written before.
    EXPECT_EQ(get(u"\\My Documents\\Tapvane Lite\\Mine.lay").size(), 1050u)
        << "saving cuts an older, longer file";
    saveLayout(KeyLayout{}, u"");
    EXPECT_EQ(get(u"\\My Documents\\Tapvane Lite\\.lay").size(), 0u) << "an empty name saves nothing";
}

TEST_F(CurrentLayoutTest, SelectingLoadsTheFileStoresTheNameAndTellsTheService) {
    saveLayout(layoutWithComment(u"first"), u"First.lay");
    RegistryLayoutNameStore registry;
    CurrentLayout current(model, registry, service);
    current.selectLayout(u"First.lay");

    EXPECT_EQ(current.name(), u"First.lay");
    EXPECT_EQ(model.comment[0][0x41], u"first");
    EXPECT_EQ(readLayoutFileName(260), u"First.lay");
    const std::u16string path = u"\\My Documents\\Tapvane Lite\\First.lay";
    EXPECT_EQ(service.sent, (std::vector<SentCommand>{{0, CMD_LOAD_LAYOUT, loadCommandPayload(path)}}));

    // The same name again, in any case, reads nothing and sends nothing.
    saveLayout(layoutWithComment(u"changed on disk"), u"First.lay");
    // The file was rewritten just before, so a second read would bring the new comment into the
    // model.
    current.selectLayout(u"FIRST.LAY");
    EXPECT_EQ(model.comment[0][0x41], u"first");
    EXPECT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(current.name(), u"First.lay");

    // Names fold as the device's file names do, beyond Latin-1: ДОМ.lay is the file дом.lay.
    saveLayout(layoutWithComment(u"home"), u"\u0434\u043E\u043C.lay");
    current.selectLayout(u"\u0434\u043E\u043C.lay");
    ASSERT_EQ(service.sent.size(), 2u);
    current.selectLayout(u"\u0414\u041E\u041C.lay");
    EXPECT_EQ(service.sent.size(), 2u) << "the same file in capitals is neither read nor sent again";
    // Coming from another name, this does read the file again. It also makes First.lay the stored
    // name, which the restart below depends on.
    current.selectLayout(u"First.lay");

    // The next start selects the stored name.
    KeyLayout next;
    // A second object with its own model but the same registry acts as the next run of the
    // program.
    CurrentLayout restarted(next, registry, service);
    restarted.start();
    EXPECT_EQ(next.comment[0][0x41], u"changed on disk");
    EXPECT_EQ(serviceLayoutPath(), path) << "the service builds the same path";
}

TEST_F(CurrentLayoutTest, ALayoutThatCannotBeReadStaysCurrentButIsNotSent) {
    // Called only to create the folder that the broken file is put into.
    layoutPath(u"");
    ASSERT_TRUE(put(u"\\My Documents\\Tapvane Lite\\Broken.lay", Bytes(30, 'x')));
    RecordingNames names;
    model = layoutWithComment(u"kept");
    CurrentLayout current(model, names, service);
    // A file that is absent and one without a valid header are treated alike: the name becomes
    // current and is stored, while the model keeps its old content and no command goes out.
    for (const char16_t* name : {u"Missing.lay", u"Broken.lay"}) {
        current.selectLayout(name);
        EXPECT_EQ(current.name(), name);
        EXPECT_EQ(names.stored.back(), name);
        EXPECT_EQ(model.comment[0][0x41], u"kept");
    }
    EXPECT_TRUE(service.sent.empty());
}

// What the selection learnt of the file: a file that is there and does not read, or does not open, is a
// failure that names it; a missing file or a good one is none; a later version is noted.
TEST_F(CurrentLayoutTest, TheFileStateSaysWhetherTheFileMayBeWrittenOver) {
    layoutPath(u"");
    ASSERT_TRUE(put(u"\\My Documents\\Tapvane Lite\\Broken.lay", Bytes(30, 'x')));
    saveLayout(layoutWithComment(u"good"), u"Good.lay");
    saveLayout(layoutWithComment(u"later"), u"Later.lay");
    Bytes later = get(u"\\My Documents\\Tapvane Lite\\Later.lay");
    later[22] = 7;
    ASSERT_TRUE(put(u"\\My Documents\\Tapvane Lite\\Later.lay", later));
    saveLayout(layoutWithComment(u"held"), u"Held.lay");
    HANDLE held = CreateFileW(u"\\My Documents\\Tapvane Lite\\Held.lay", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const struct {
        const char16_t* name;
        const char16_t* failure; // the message, or null for none
        std::uint16_t laterVersion;
    } cases[] = {
        {u"Broken.lay",
         u"The key layout file \"\\My Documents\\Tapvane Lite\\Broken.lay\" cannot be read: the file's heading is "
         u"damaged (Invalid Keys Layout File!).",
         0},
        {u"Good.lay", nullptr, 0},
        {u"Held.lay",
         u"The key layout file \"\\My Documents\\Tapvane Lite\\Held.lay\" cannot be opened: it is in use by another "
         u"program.",
         0},
        {u"Missing.lay", nullptr, 0},
        {u"Later.lay", nullptr, 7},
    };
    RecordingNames names;
    CurrentLayout current(model, names, service);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        current.selectLayout(c.name);
        const LayoutFileState& state = current.fileState();
        if (c.failure == nullptr) {
            EXPECT_FALSE(state.failure);
        } else {
            ASSERT_TRUE(state.failure);
            EXPECT_EQ(state.failure->detail().view(), std::u16string(vela::kDetailSeparator) + c.failure);
        }
        EXPECT_EQ(state.laterVersion, c.laterVersion);
        EXPECT_EQ(state.mayWriteFreely(), c.failure == nullptr && c.laterVersion == 0);
    }
    CloseHandle(held);
}

TEST_F(CurrentLayoutTest, AnEmptyNameAtStartLoadsNothing) {
    RecordingNames names;
    CurrentLayout current(model, names, service);
    current.start();
    EXPECT_TRUE(names.stored.empty());
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(serviceLayoutPath(), u"\\My Documents\\Tapvane Lite\\")
        << "names the folder, which loads nothing";
    auto layout = std::make_unique<ServiceKeyLayout>();
    EXPECT_FALSE(loadLayoutFile(*layout, serviceLayoutPath()));
}

TEST_F(CurrentLayoutTest, WithoutADocumentsFolderNoPathIsBuilt) {
    ASSERT_TRUE(put(u"\\My Documents", Bytes{'x'})); // a file where the folder belongs
    // The name is stored so that the empty service path can come only from the unusable folder.
    // The two sides report it differently: layoutPath throws, serviceLayoutPath returns an empty
    // text.
    ASSERT_TRUE(storeLayoutFileName(u"a.lay"));
    EXPECT_THROW(layoutPath(u"a.lay"), vela::IOException);
    EXPECT_EQ(serviceLayoutPath(), u"") << "not a file of the same name elsewhere";
}

TEST_F(CurrentLayoutTest, AValueLongerThanItsBufferNamesNoLayout) {
    ASSERT_TRUE(storeLayoutFileName(u"abcdefghij.lay"));
    EXPECT_EQ(readLayoutFileName(260), u"abcdefghij.lay");
    // The size counts characters including the zero: the name has 14, so 15 is the smallest that
    // works. Anything smaller gives an empty name.
    EXPECT_EQ(readLayoutFileName(15), u"abcdefghij.lay") << "the name and its zero just fit";
    EXPECT_EQ(readLayoutFileName(14), u"") << "a cut name would name another file";
    EXPECT_EQ(readLayoutFileName(0), u"");

    // Written by another program without its terminating zero, the name fills the buffer exactly.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tapvane Lite", 0, 0, &key), ERROR_SUCCESS);
    const std::u16string unterminated = u"abcdefghij.lay";
    // Stores 14 * 2 = 28 bytes with no zero at the end. The reader has to add one itself, so the
    // limit stays at 15 as for a terminated value.
    ASSERT_EQ(RegSetValueExW(key, u"LayoutFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated.data()),
                             static_cast<DWORD>(unterminated.size() * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(readLayoutFileName(15), u"abcdefghij.lay");
    EXPECT_EQ(readLayoutFileName(14), u"") << "no room is left for its zero";
}

} // namespace
} // namespace tapvane
