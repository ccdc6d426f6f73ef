/*
 * Checks the device's registry through its calls and through registry.json, the file that keeps it
 * under the root. Tests write values, unmount and mount again to force a read from the file, and
 * compare bytes. Others put damaged text or an obstacle in the file's place and expect an error
 * with the earlier state kept. The helpers build UTF-16 data, open keys and do the two-step read,
 * so the tests can compare plain byte vectors.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/errors.h>
#include <ce/registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using tapvane::test::TempDeviceRoot;
namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

class Registry : public TempDeviceRoot {
protected:
    // Uses EXPECT because ASSERT can't be used in a function that returns a value; after a failure
    // the test goes on with whatever key holds, null at first.
    static HKEY create(HKEY root, const char16_t* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, disposition), ERROR_SUCCESS);
        return key;
    }
    // Lays out UTF-16 with the low byte first and adds no terminator: ü (0x00FC) becomes FC 00.
    static Bytes text(const std::u16string& s) {
        Bytes out;
        for (char16_t c : s) {
            out.push_back(static_cast<BYTE>(c & 0xFF));
            out.push_back(static_cast<BYTE>(c >> 8));
        }
        return out;
    }
    // Adds the terminating null, which counts towards the stored size: "abc" gives 8 bytes.
    static Bytes sz(const std::u16string& s) { return text(s + u'\0'); }
    struct Read {
        LONG result;
        DWORD type;
        Bytes data;
    };
    // Asks for the size first, then reads into a buffer of exactly that size. A failure of the
    // first call comes back with type 0 and no data. For an empty value the second call gets a
    // size of 0 and must still succeed.
    static Read query(HKEY key, const char16_t* name) {
        DWORD size = 0, type = 0;
        LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS) return {result, 0, {}};
        Bytes data(size);
        result = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        return {result, type, data};
    }
    // Drops the mounted state, so what is read afterwards comes from the file. A failed ASSERT
    // here leaves only this function, not the calling test.
    void remount() {
        ce::storage::unmount();
        auto error = ce::storage::mount(root());
        ASSERT_FALSE(error) << *error;
    }
};

struct StoredValue {
    const char16_t* name;
    DWORD type;
    Bytes data;
};

TEST_F(Registry, EveryValueSurvivesUnmountAndMountByteForByte) {
    // Besides ordinary values, the rows hold data that doesn't fit its type: text without a
    // terminator, a single byte as text, a lone surrogate and a type number without a name here.
    // They must come back unchanged and not be repaired. The list of paths is built with an
    // explicit length because a bare pointer would stop at its first null.
    const StoredValue values[] = {
        {u"LayoutFileName", REG_SZ, sz(u"Qwerty ü.lay")},
        {u"", REG_SZ, sz(u"the default value")},
        {u"Count", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {u"Blob", REG_BINARY, {0x00, 0xFF, 0x10}},
        {u"Empty", REG_BINARY, {}},
        {u"Paths", REG_MULTI_SZ, text(std::u16string(u"\\Windows\0\\Temp\0\0", 17))},
        {u"Unterminated", REG_SZ, text(u"abc")},
        {u"Odd", REG_SZ, {0x41}},
        {u"LoneSurrogate", REG_SZ, sz(std::u16string(1, char16_t(0xD800)))},
        {u"Custom", 11, {1, 2}},
    };
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Tapvane Lite");
    for (const auto& v : values)
        ASSERT_EQ(RegSetValueExW(key, v.name, 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size())), ERROR_SUCCESS);
    // The colon is an ordinary character in a key name; the key is opened again below in another
    // case.
    HKEY rai = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSMAIL");
    Bytes mail = sz(u"\"\\Windows\\tmail.exe\" -service");
    ASSERT_EQ(RegSetValueExW(rai, u"1", 0, REG_SZ, mail.data(), static_cast<DWORD>(mail.size())), ERROR_SUCCESS);
    remount();

    // Opens the key anew, since the handle above dates from before the remount.
    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tapvane Lite", 0, 0, &reopened), ERROR_SUCCESS);
    for (const auto& v : values) {
        SCOPED_TRACE(std::string(v.name, v.name + std::char_traits<char16_t>::length(v.name)));
        Read r = query(reopened, v.name);
        EXPECT_EQ(r.result, ERROR_SUCCESS);
        EXPECT_EQ(r.type, v.type);
        EXPECT_EQ(r.data, v.data);
    }
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:msmail", 0, 0, &rai), ERROR_SUCCESS);
    EXPECT_EQ(query(rai, u"1").data, mail);

    // The file keeps plain values readable.
    std::string file = hostContents(root() / "registry.json");
    // The line break after the brace also pins the indented layout of the file.
    EXPECT_NE(file.find("\"LayoutFileName\": {\n"), std::string::npos);
    EXPECT_NE(file.find("\"text\": \"Qwerty ü.lay\""), std::string::npos);
    // The bytes 78 56 34 12, low byte first, are 0x12345678, which is 305419896 in decimal.
    EXPECT_NE(file.find("\"dword\": 305419896"), std::string::npos);
}

TEST_F(Registry, QueriesReportTheNeededSize) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Tapvane Lite");
    Bytes value = sz(u"a.lay"); // 12 bytes
    ASSERT_EQ(RegSetValueExW(key, u"LayoutFileName", 0, REG_SZ, value.data(), 12), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null buffer asks for the size alone and counts as success, not as ERROR_MORE_DATA.
    EXPECT_EQ(RegQueryValueExW(key, u"LayoutFileName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);

    BYTE small[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The size goes in as the buffer's room and comes out as the value's size, so it must be set
    // again before each read. Here 8 goes in and 12 comes out.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"layoutfilename", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);

    WCHAR buffer[MAX_PATH] = {};
    // The room is counted in bytes, not in characters.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key, u"LAYOUTFILENAME", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::u16string(buffer), u"a.lay");

    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // The reserved pointer must be null even when it points to a zero.
    EXPECT_EQ(RegQueryValueExW(key, u"LayoutFileName", &reserved, &type, nullptr, &size), ERROR_INVALID_PARAMETER);
    // A buffer without a size is refused, since the call couldn't know how much fits.
    EXPECT_EQ(RegQueryValueExW(key, u"LayoutFileName", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
    // A REG_DWORD must be 4 bytes long, so 3 are refused; the next call is refused for claiming 3
    // bytes at a null pointer.
    EXPECT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, small, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"Count", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, KeyNamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    DWORD disposition = 0;
    HKEY first = create(HKEY_CURRENT_USER, u"Software\\Tapvane Lite", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // A single trailing backslash is accepted and leads to the same key.
    HKEY second = create(HKEY_CURRENT_USER, u"SOFTWARE\\tapvane lite\\", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    BYTE one[4] = {1, 0, 0, 0};
    ASSERT_EQ(RegSetValueExW(first, u"CurrMainWin", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
    // Written through one handle and read through the other, which shows that both stand for one
    // key.
    EXPECT_EQ(query(second, u"currmainwin").data, Bytes(one, one + 4));
    EXPECT_NE(hostContents(root() / "registry.json").find("\"Tapvane Lite\""), std::string::npos);

    HKEY ignored = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, 0, &ignored), ERROR_FILE_NOT_FOUND);
    // A doubled backslash inside a key path is an error, although file paths count it as one
    // separator.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\\\Tapvane Lite", 0, 0, &ignored), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::u16string(256, u'k')).c_str(), 0, nullptr, 0, 0, nullptr, &ignored,
                              nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, DeletingAKeyTakesItsSubKeysAndInvalidatesItsHandles) {
    HKEY app = create(HKEY_CURRENT_USER, u"Software\\Tapvane Lite");
    // One call creates both levels, Recent and Files, below the open key.
    HKEY deeper = create(app, u"Recent\\Files");
    BYTE v[4] = {};
    ASSERT_EQ(RegSetValueExW(deeper, u"n", 0, REG_DWORD, v, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(app, u"CurrMainWin", 0, REG_DWORD, v, 4), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueW(app, u"CURRMAINWIN"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(app, u"CurrMainWin"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(query(app, u"CurrMainWin").result, ERROR_FILE_NOT_FOUND);

    // Deletes a key that still has a sub key and open handles. The handles then report
    // ERROR_KEY_DELETED rather than ERROR_INVALID_HANDLE, because they are still open.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"software\\TAPVANE LITE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tapvane Lite"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueExW(deeper, u"n", 0, REG_DWORD, v, 4), ERROR_KEY_DELETED);
    EXPECT_EQ(query(app, u"x").result, ERROR_KEY_DELETED);
    HKEY ignored = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tapvane Lite\\Recent", 0, 0, &ignored), ERROR_FILE_NOT_FOUND);

    // Closing the handle of a deleted key works once; from then on the handle itself is invalid.
    EXPECT_EQ(RegCloseKey(deeper), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(deeper), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(deeper, u"n", 0, REG_DWORD, v, 4), ERROR_INVALID_HANDLE);
    // The predefined roots can be closed without an error.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    // The deletion must have reached the file too, and must have left the parent key in place.
    remount();
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tapvane Lite", 0, 0, &ignored), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, 0, &ignored), ERROR_SUCCESS);
}

TEST_F(Registry, AChangeThatCannotBeWrittenIsUndoneAndReported) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Tapvane Lite");
    Bytes before = sz(u"before.lay");
    ASSERT_EQ(RegSetValueExW(key, u"LayoutFileName", 0, REG_SZ, before.data(), static_cast<DWORD>(before.size())), ERROR_SUCCESS);
    // Taken after the last good write, to compare with the file once all the failed ones are over.
    std::string file = hostContents(root() / "registry.json");

    // A folder where the next registry file goes makes every write fail.
    fs::create_directory(root() / "registry.json.tmp");
    Bytes after = sz(u"after.lay");
    // The calls cover replacing a value, adding one, deleting one, creating a key and deleting a
    // key, since each needs its own way back.
    EXPECT_EQ(RegSetValueExW(key, u"LayoutFileName", 0, REG_SZ, after.data(), static_cast<DWORD>(after.size())), ERROR_CANTWRITE);
    EXPECT_EQ(RegSetValueExW(key, u"New", 0, REG_SZ, after.data(), static_cast<DWORD>(after.size())), ERROR_CANTWRITE);
    EXPECT_EQ(RegDeleteValueW(key, u"LayoutFileName"), ERROR_CANTWRITE);
    HKEY ignored = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, u"Sub", 0, nullptr, 0, 0, nullptr, &ignored, nullptr), ERROR_CANTWRITE);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tapvane Lite"), ERROR_CANTWRITE);

    // Reading through the old handle also shows that the failed key deletion left it valid.
    EXPECT_EQ(query(key, u"LayoutFileName").data, before);
    EXPECT_EQ(query(key, u"New").result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(key, u"Sub", 0, 0, &ignored), ERROR_FILE_NOT_FOUND);
    // The failed writes must leave the earlier file whole, not cut short or half written.
    EXPECT_EQ(hostContents(root() / "registry.json"), file);
}

struct DamagedFile {
    const char* why;
    std::string text;
    std::string fault; // what the error line must say after the file's name
};

TEST_F(Registry, ADamagedRegistryFileRefusesTheMountWithTheFault) {
    ce::storage::unmount();
    // An object left open after a comma, so each row adds one more member and the closing brace.
    const std::string head = R"({"format": "tapvane-registry", "version": 1, )";
    // Each row has a single fault, so the message can be tied to it. The dword limits are tried
    // just outside the range: 4294967296 is one more than 32 bits hold, and -1 is one below zero.
    // "abc" fails for its odd length, "zz" for its digits. In the raw strings, A\\B is JSON for
    // the name A\B.
    const DamagedFile cases[] = {
        {"not JSON", "{\"format\": ", "not valid JSON: parse error at line 1, column 12"},
        {"truncated bytes", std::string("\xEF\xBB", 2), "not valid JSON"},
        {"number beyond a double", head + R"("x": 1E999})", "not valid JSON: number overflow parsing '1E999'"},
        {"not an object", "[1, 2]", "file: must hold one JSON object"},
        {"other format", R"({"format": "ini", "version": 1})", "file: field \"format\" must be \"tapvane-registry\""},
        {"other version", R"({"format": "tapvane-registry", "version": 2})", "file: field \"version\" must be 1"},
        {"unknown root", head + R"("HKEY_USERS": {}})", "file: unknown root key \"HKEY_USERS\""},
        {"key not an object", head + R"("HKEY_CURRENT_USER": {"keys": {"Software": 5}}})",
         "HKEY_CURRENT_USER\\Software: a key must be an object"},
        {"unknown key field", head + R"("HKEY_CURRENT_USER": {"subkeys": {}}})", "HKEY_CURRENT_USER: unknown field \"subkeys\""},
        {"keys twice by case", head + R"("HKEY_CURRENT_USER": {"keys": {"A": {}, "a": {}}}})",
         "appears twice (key names compare without regard to case)"},
        {"backslash in a key name", head + R"("HKEY_LOCAL_MACHINE": {"keys": {"A\\B": {}}}})", "key name holds a backslash"},
        {"value without type", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"text": "x"}}}})",
         "HKEY_CURRENT_USER: value \"v\": field \"type\" is missing"},
        {"unknown type name", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_QWORD", "hex": ""}}}})",
         "field \"type\" must be a type name"},
        {"dword too large", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_DWORD", "dword": 4294967296}}}})",
         "value \"v\": field \"dword\" must be a number from 0 to 4294967295"},
        {"dword negative", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_DWORD", "dword": -1}}}})",
         "field \"dword\" must be a number"},
        {"two data fields", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_SZ", "text": "a", "hex": ""}}}})",
         "needs exactly one of the fields"},
        {"text for a binary", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_BINARY", "text": "a"}}}})",
         "field \"text\" needs type REG_SZ or REG_EXPAND_SZ"},
        {"odd hex", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_BINARY", "hex": "abc"}}}})",
         "field \"hex\" must hold an even number of hexadecimal digits"},
        {"bad hex digit", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_BINARY", "hex": "zz"}}}})",
         "field \"hex\" must hold an even number of hexadecimal digits"},
        {"empty text in a list", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_MULTI_SZ", "strings": ["a", ""]}}}})",
         "field \"strings\" holds an empty text"},
        {"strings not texts", head + R"("HKEY_CURRENT_USER": {"values": {"v": {"type": "REG_MULTI_SZ", "strings": [1]}}}})",
         "field \"strings\" must hold texts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The temporary stream closes at the end of the statement, so the mount reads the complete
        // text.
        std::ofstream(root() / "registry.json", std::ios::binary | std::ios::trunc) << c.text;
        auto error = ce::storage::mount(root());
        ASSERT_TRUE(error);
        // The message must begin with the file's path; the fault may stand anywhere after it.
        EXPECT_EQ(error->rfind("registry file " + (root() / "registry.json").string() + ": ", 0), 0u) << *error;
        EXPECT_NE(error->find(c.fault), std::string::npos) << *error;
        // A refused mount must leave nothing mounted, which also lets the next row try again.
        EXPECT_FALSE(ce::storage::isMounted());
        EXPECT_EQ(hostContents(root() / "registry.json"), c.text); // left for the user to mend
    }
    // A mended file mounts again.
    std::ofstream(root() / "registry.json", std::ios::trunc) << head + R"("HKEY_CURRENT_USER": {}})";
    // The mount returns an error text only on failure, so an empty result means success.
    EXPECT_FALSE(ce::storage::mount(root()));
}

TEST_F(Registry, DeeplyNestedKeysInTheFileAreRefusedWithoutExhaustingTheStack) {
    ce::storage::unmount();
    std::string text = R"({"format": "tapvane-registry", "version": 1, "HKEY_CURRENT_USER": )";
    constexpr int DEPTH = 100000;
    // Each level opens two objects, one for the key and one for its "keys" field, hence the two
    // closing braces per level below.
    for (int i = 0; i < DEPTH; ++i) text += R"({"keys": {"k": )";
    text += "{}";
    for (int i = 0; i < DEPTH; ++i) text += "}}";
    text += "}";
    std::ofstream(root() / "registry.json", std::ios::binary) << text;
    auto error = ce::storage::mount(root());
    ASSERT_TRUE(error);
    // The limit must stop the reading early: a recursive descent through 100000 levels could use
    // up the stack and end the whole test run.
    EXPECT_NE(error->find("keys nest deeper than 512 levels"), std::string::npos);
}

TEST_F(Registry, CallsWithoutAMountedRootReportNotReady) {
    ce::storage::unmount();
    HKEY key = nullptr;
    // The predefined root keys are constants that can be passed without a mount, so the refusal
    // has to come from the call itself.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_NOT_READY);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, 0, &key), ERROR_NOT_READY);
}

} // namespace
