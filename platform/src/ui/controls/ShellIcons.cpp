/*
 * Answers shell queries about a path: which icon it has, what its type is called and which SFGAO_*
 * attributes apply. SHGetFileInfo checks its arguments, gets the file attributes from the caller
 * or from storage, lets classifyShellFile decide, and copies out the fields the flags ask for. The
 * icon travels as a number that indexes the shared small image list, so the ShellIcon enumeration
 * and the table of picture names must keep the same order.
 */
#include "ui/controls/ShellIcons.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/gdi.h>
#include <ce/shellicons.h>

#include "ui/controls/ImageLists.h"
#include "ui/controls/TextCompare.h"
#include "ui/gdi/DeviceGeometry.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ce::ui {
namespace {

// The extension includes its dot, as classifyShellFile cuts it, and is compared whole; that is why
// .htm and .html each have an entry.
struct KnownType {
    std::u16string_view extension;
    ShellIcon icon;
    std::u16string_view typeName;
};

// The document types the device knows; any other extension is an "<EXT> File".
constexpr std::array<KnownType, 9> kKnownTypes{{
    {u".exe", ShellIcon::Application, u"Application"},
    {u".lnk", ShellIcon::Shortcut, u"Shortcut"},
    {u".txt", ShellIcon::Document, u"Text Document"},
    {u".htm", ShellIcon::Web, u"HTML Document"},
    {u".html", ShellIcon::Web, u"HTML Document"},
    {u".lay", ShellIcon::Layout, u"Key Layout"},
    {u".dat", ShellIcon::Data, u"Data File"},
    {u".dll", ShellIcon::Data, u"Application Extension"},
    {u".ini", ShellIcon::Document, u"Configuration Settings"},
}};

// The names the emulator's page draws, in ShellIcon order.
constexpr std::array<const char*, 9> kIconNames{"none",     "root",     "folder", "application", "shortcut",
                                                "document", "web",      "layout", "data"};

// The result is a view into the path, so it lives no longer than the path's own text. A path
// ending in a separator gives an empty name.
std::u16string_view fileName(std::u16string_view path) {
    std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool isRoot(std::u16string_view path) {
    // The empty check is needed because all_of is true for an empty range, which would make an
    // empty path the root.
    return !path.empty() && std::all_of(path.begin(), path.end(), [](char16_t c) { return c == u'\\' || c == u'/'; });
}

} // namespace

ShellFileKind classifyShellFile(std::u16string_view path, DWORD fileAttributes) {
    ShellFileKind kind;
    kind.attributes = SFGAO_FILESYSTEM;
    if (fileAttributes & FILE_ATTRIBUTE_READONLY) kind.attributes |= SFGAO_READONLY;
    if (fileAttributes & FILE_ATTRIBUTE_HIDDEN) kind.attributes |= SFGAO_HIDDEN;
    // Directories are settled before the extension is looked at, so a folder named "a.txt" stays a
    // Folder.
    if (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        kind.attributes |= SFGAO_FOLDER;
        kind.icon = isRoot(path) ? ShellIcon::Root : ShellIcon::Folder;
        kind.typeName = u"Folder";
        return kind;
    }
    std::u16string_view name = fileName(path);
    // Only the last component is searched, so a dot in a folder name does not count. The last dot
    // wins: "a.tar.gz" becomes "GZ File", while "readme" and "readme." are plain "File".
    std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || dot + 1 == name.size()) {
        kind.typeName = u"File";
        return kind;
    }
    std::u16string_view extension = name.substr(dot);
    for (const KnownType& t : kKnownTypes) {
        if (!equalsIgnoringCase(extension, t.extension)) continue;
        kind.icon = t.icon;
        kind.typeName = t.typeName;
        if (t.icon == ShellIcon::Shortcut) kind.attributes |= SFGAO_LINK;
        return kind;
    }
    // Only a to z are raised; other characters are copied as they are. The icon stays None, the
    // blank picture.
    for (char16_t c : extension.substr(1))
        kind.typeName += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    kind.typeName += u" File";
    return kind;
}

HIMAGELIST systemSmallImageList() {
    // Built once, on the first call; later calls return the same handle. Pictures are put in
    // kIconNames order, because SHGetFileInfo hands out the ShellIcon value as the index.
    static HIMAGELIST list = [] {
        HIMAGELIST l = ImageLists::instance().create(kSmallIconSize, kSmallIconSize, true);
        for (const char* name : kIconNames) ImageLists::instance().put(l, -1, name);
        return l;
    }();
    return list;
}

} // namespace ce::ui

namespace {

void copyInto(WCHAR* buffer, std::size_t capacity, std::u16string_view text) {
    // Capacity must be at least 1, since one place is kept for the terminator. With capacity 4,
    // "Folder" is cut to "Fol".
    std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
}

} // namespace

DWORD_PTR SHGetFileInfo(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags) {
    // A null info is allowed, for callers that want only the return value.
    if (!path || (info && infoSize < sizeof(SHFILEINFOW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view p(path);
    DWORD attributes = fileAttributes;
    // With SHGFI_USEFILEATTRIBUTES storage is not consulted, so the path need not exist.
    if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
        attributes = GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0; // the storage call set the last error
    }
    ce::ui::ShellFileKind kind = ce::ui::classifyShellFile(p, attributes);
    if (info) {
        // No icon handle is handed out; callers draw from the image list with iIcon. Fields whose
        // flag is not set keep what the caller had in them.
        info->hIcon = nullptr;
        if (flags & SHGFI_SYSICONINDEX) info->iIcon = static_cast<int>(kind.icon);
        if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = kind.attributes;
        if (flags & SHGFI_TYPENAME) copyInto(info->szTypeName, std::size(info->szTypeName), kind.typeName);
        if (flags & SHGFI_DISPLAYNAME)
            copyInto(info->szDisplayName, std::size(info->szDisplayName), ce::ui::fileName(p));
    }
    // Here the return value is the image list that iIcon refers to; without this flag, 1 just
    // means success.
    if (flags & SHGFI_SYSICONINDEX) return reinterpret_cast<DWORD_PTR>(ce::ui::systemSmallImageList());
    return 1;
}
