// Shortcut targets resolved as the programs picker lists them: program files, shell applications through
// the shell's table, and what starts no program.
#include "pickers/ShortcutTargets.h"
#include "tests/pickers/PickerDevice.h"

#include <ce/registry.h>

namespace vela::test {
namespace {

class ShortcutTargetsTest : public PickerDeviceTest {
protected:
    // An empty program creates the key without its value "1", which differs from an application
    // that has no key at all.
    void setShellApplication(const std::u16string& name, const std::u16string& program) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        const std::u16string path = u"Software\\Microsoft\\Shell\\Rai\\" + name;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition), 0);
        // The byte count takes in the closing NUL, two bytes for each character.
        if (!program.empty())
            RegSetValueExW(key, u"1", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                           static_cast<DWORD>((program.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
};

// A bare name resolves into \Windows, and the letter case of a path is kept. ":MSMAIL" goes
// through the table to "tmail.exe" in quotes with an argument, then to \Windows\tmail.exe. Other
// extensions give an empty text, and so does "\Windows\exe", whose name has no dot.
TEST_F(ShortcutTargetsTest, ResolvesProgramsAndShellApplications) {
    setShellApplication(u":MSMAIL", u"\"tmail.exe\" -service");
    setShellApplication(u":NOVALUE", u"");
    struct Case {
        std::u16string target;
        std::u16string_view program;
    } cases[] = {
        {u"\"\\Windows\\tmail.exe\" -inbox", u"\\Windows\\tmail.exe"},
        {u"tmail.exe?-service", u"\\Windows\\tmail.exe"},
        {u"\"\\Program Files\\Game\\GAME.EXE\"", u"\\Program Files\\Game\\GAME.EXE"},
        {u":MSMAIL", u"\\Windows\\tmail.exe"},
        {u":NOVALUE", u""},
        {u":MISSING", u""},
        {u"\\Windows\\ctlpnl.cpl", u""},
        {u"\"\\My Documents\\Notes.txt\"", u""},
        {u"\\Windows\\exe", u""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Names run sa.lnk, sb.lnk and so on, so no case meets the shortcut of another.
        const std::u16string shortcut = u"\\Windows\\Start Menu\\Programs\\s" + std::u16string(1, u'a' + n++) + u".lnk";
        makeShortcut(shortcut, c.target);
        EXPECT_EQ(ResolveShortcut(shortcut).view(), c.program) << narrow(c.target);
    }
    // A shortcut file that doesn't exist gives an empty text too.
    EXPECT_TRUE(ResolveShortcut(u"\\Windows\\Start Menu\\Programs\\absent.lnk").isEmpty());
}

} // namespace
} // namespace vela::test
