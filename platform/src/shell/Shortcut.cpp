/*
 * Writes and reads shortcut files, whose content is a count, a '#' and the command line in UTF-8.
 * The public calls check their arguments and report failure through the last error, while
 * formatShortcut and parseShortcut only convert between text and bytes and touch no file. The
 * count is in UTF-16 units, not bytes, so parsing decodes character by character until that many
 * units are reached.
 */
#include "shell/Shortcut.h"

#include "storage/TextCodec.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/shortcuts.h>

#include <algorithm>
#include <charconv>

namespace ce::shell {
namespace {

constexpr char COUNT_END = '#';
constexpr std::size_t MAX_COUNT_DIGITS = 10;

// Closes a file handle when it goes out of scope.
struct FileHandle {
    HANDLE handle;
    ~FileHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

} // namespace

std::optional<std::string> formatShortcut(std::u16string_view target) {
    auto text = storage::toUtf8(target);
    if (!text) return std::nullopt;
    // The command line \é.exe is 6 units but 7 UTF-8 bytes, so it is stored as 6# followed by 7
    // bytes.
    return std::to_string(target.size()) + COUNT_END + *text;
}

std::optional<std::u16string> parseShortcut(std::string_view bytes) {
    std::size_t hash = bytes.find(COUNT_END);
    if (hash == 0 || hash == std::string_view::npos || hash > MAX_COUNT_DIGITS) return std::nullopt;
    std::size_t count = 0;
    auto [end, error] = std::from_chars(bytes.data(), bytes.data() + hash, count);
    // The digits must run right up to the '#': "12x#" stops at the x and is refused, as is a count
    // too large for size_t.
    if (error != std::errc() || end != bytes.data() + hash) return std::nullopt;
    // The count covers the command line; the text after it may be longer but never shorter. Only the
    // counted part need be valid text, so it is cut out before it is decoded.
    std::string_view rest = bytes.substr(hash + 1);
    std::u16string target;
    std::size_t used = 0;
    while (target.size() < count && used < rest.size()) {
        auto lead = static_cast<unsigned char>(rest[used]);
        // The lead byte gives the length of the character: 0x41 takes 1 byte, 0xC3 takes 2, 0xE2
        // takes 3, and 0xF0 takes 4 and becomes two units.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        auto unit = storage::toUtf16(rest.substr(used, length));
        if (!unit) return std::nullopt;
        target += *unit;
        used += length;
    }
    // Too little text leaves the target short, and a count that ends inside a two-unit character
    // leaves it one unit too long; both are refused.
    if (target.size() != count) return std::nullopt;
    return target;
}

std::optional<std::u16string> readShortcutTarget(LPCWSTR shortcut) {
    FileHandle file{CreateFileW(shortcut, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return std::nullopt;
    DWORD high = 0;
    DWORD size = GetFileSize(file.handle, &high);
    // A failed GetFileSize returns 0xFFFFFFFF, which is over the limit and so is refused here too,
    // before any buffer is made.
    if (high != 0 || size > MAX_SHORTCUT_FILE) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    DWORD read = 0;
    if (!ReadFile(file.handle, bytes.data(), size, &read, nullptr)) return std::nullopt;
    bytes.resize(read);
    auto target = parseShortcut(bytes);
    if (!target) SetLastError(ERROR_INVALID_DATA);
    return target;
}

} // namespace ce::shell

BOOL SHCreateShortcut(LPCWSTR shortcut, LPCWSTR target) {
    if (shortcut == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto bytes = ce::shell::formatShortcut(target);
    if (!bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE file = CreateFileW(shortcut, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr);
    // Taken before CloseHandle and DeleteFileW, which could overwrite it.
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        // A shortcut cut short would start the wrong thing; none at all is better.
        DeleteFileW(shortcut);
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int size) {
    if (target == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto commandLine = ce::shell::readShortcutTarget(shortcut);
    if (!commandLine) return FALSE;
    // Equality fails too, as the terminator needs a place: 5 units need a size of at least 6.
    // Nothing is written to target on failure.
    if (commandLine->size() >= static_cast<std::size_t>(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(commandLine->begin(), commandLine->end(), target);
    target[commandLine->size()] = 0;
    return TRUE;
}
