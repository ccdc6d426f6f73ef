/*
 * Loads a help document from a device path, or returns a sentence saying why it cannot. The bytes
 * are decoded first, by their byte-order mark, and then parsed. The ROM copy is consulted when the
 * path is not found.
 */
#include "device/programs/help/HelpFiles.h"

#include "device/programs/help/HelpRom.h"

#include "storage/TextCodec.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <array>

namespace tapvane::help {
namespace {

constexpr std::size_t kMaxDocumentBytes = 1 << 20;

// Widens byte by byte, which is right for ASCII such as the error numbers used here.
std::u16string fromAscii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::optional<std::u16string> decodeDocument(std::string_view bytes) {
    // The casts matter where char is signed: 0xFF would otherwise compare as -1.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // A lone surrogate stands for no character: it shows as the replacement character.
        return ce::storage::withoutLoneSurrogates(text);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return ce::storage::toUtf16(bytes);
}

namespace {

LoadedDocument parseBytes(const std::u16string& path, std::string_view bytes) {
    std::optional<std::u16string> text = decodeDocument(bytes);
    if (!text) return u"The help document " + path + u" is not UTF-8 or UTF-16 text.";
    return parseHelpDocument(*text);
}

} // namespace

LoadedDocument loadDocument(const std::u16string& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Other failures, such as denied access, are reported and not hidden behind the ROM's
        // copy.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            if (std::optional<std::string_view> rom = romDocument(path)) return parseBytes(path, *rom);
        }
        const std::string code = std::to_string(error);
        return u"The help document " + path + u" cannot be opened (error " + fromAscii(code) + u").";
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    bool ok = true;
    // ReadFile reports the end of the file as success with zero bytes.
    while ((ok = ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) != FALSE) &&
           got > 0) {
        bytes.append(chunk.data(), got);
        // Stops soon after the limit, so a huge file is not read whole; exactly 1,048,576 bytes is
        // still accepted.
        if (bytes.size() > kMaxDocumentBytes) break;
    }
    // Saved before CloseHandle, which may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok)
        return u"The help document " + path + u" cannot be read (error " + fromAscii(std::to_string(error)) +
               u").";
    if (bytes.size() > kMaxDocumentBytes) return u"The help document " + path + u" is larger than 1 MB.";
    return parseBytes(path, bytes);
}

HelpDocument errorPage(const std::u16string& reason) {
    HelpDocument page;
    page.blocks.push_back({BlockKind::Heading1, 0, {}, {{u"No help to show", false, -1}}});
    // The reason goes in as finished text, not through the parser, so a '<' or '&' in a path shows
    // unchanged.
    page.blocks.push_back({BlockKind::Paragraph, 0, {}, {{reason, false, -1}}});
    return page;
}

} // namespace tapvane::help
