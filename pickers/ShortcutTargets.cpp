#include "pickers/ShortcutTargets.h"

#include "pickers/FolderPaths.h"

#include <ce/errors.h>
#include <ce/locale.h>
#include <ce/registry.h>
#include <ce/shortcuts.h>

#include <string>

namespace vela {
namespace {

constexpr char16_t kShellApplicationsKey[] = u"Software\\Microsoft\\Shell\\Rai";
constexpr char16_t kApplicationValue[] = u"1";
constexpr char16_t kWindowsFolder[] = u"\\Windows\\";
constexpr DWORD kValueBytes = 520;

// Shared by every call while the programs picker scans the Start Menu; the library serves one thread at a
// time.
char16_t shortcutBuffer[MAX_PATH];

bool endsAt(char16_t c, std::u16string_view set) { return set.find(c) != std::u16string_view::npos; }

// The program a shell application (":MSMAIL") stands for, read into the shared buffer; nullptr when the
// table has no such application.
char16_t* shellApplication(const char16_t* name) {
    HKEY table = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kShellApplicationsKey, 0, 0, &table) != ERROR_SUCCESS) return nullptr;
    HKEY application = nullptr;
    char16_t* found = nullptr;
    if (RegOpenKeyExW(table, name, 0, 0, &application) == ERROR_SUCCESS) {
        // The value is read into the buffer that still holds the name: copy the name out first.
        DWORD type = 0;
        DWORD bytes = kValueBytes;
        if (RegQueryValueExW(application, kApplicationValue, nullptr, &type,
                             reinterpret_cast<LPBYTE>(shortcutBuffer), &bytes) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // A value read whole but without its NUL still ends inside the buffer.
            shortcutBuffer[std::min<DWORD>(bytes / sizeof(char16_t), MAX_PATH - 1)] = 0;
            found = CommandTarget(shortcutBuffer);
        }
        RegCloseKey(application);
    }
    RegCloseKey(table);
    return found;
}

} // namespace

char16_t* CommandTarget(char16_t* text) {
    // 1. Leading blanks.
    while (*text == u' ' || *text == u'\t') ++text;
    // 2. A quoted program.
    if (*text == u'"') {
        char16_t* close = text + 1;
        while (*close != 0 && *close != u'"') ++close;
        if (*close == 0) return text + 1;
        *close = 0;
        ++text;
    } else {
        // 3. Up to the first blank or line break.
        char16_t* end = text;
        while (*end != 0 && !endsAt(*end, u" \t\r\n")) ++end;
        *end = 0;
    }
    // 4. Up to the first question mark.
    for (char16_t* q = text; *q != 0; ++q)
        if (*q == u'?') {
            *q = 0;
            break;
        }
    return text;
}

String ResolveShortcut(std::u16string_view shortcutPath) {
    const std::u16string path(shortcutPath);
    // 1. The shortcut's command line.
    if (!SHGetShortcutTarget(path.c_str(), shortcutBuffer, MAX_PATH)) return String();
    // 2. Its program part.
    char16_t* target = CommandTarget(shortcutBuffer);
    String result;
    if (*target == u':') {
        // 3. A shell application, through the shell's table.
        const std::u16string name(target);
        if (char16_t* program = shellApplication(name.c_str())) result = std::u16string_view(program);
    } else if (std::u16string extension(ExtensionOf(FileNamePart(target))); lstrcmpiW(extension.c_str(), u".exe") == 0) {
        // 4. A program file; documents and control panel applets start no program of their own.
        result = std::u16string_view(target);
    }
    // 5. A bare program name is one of the device's own.
    if (!result.isEmpty() && result.c_str()[0] != u'\\') result = std::u16string(kWindowsFolder) + result.toU16();
    return result;
}

} // namespace vela
