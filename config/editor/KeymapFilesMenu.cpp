/*
 * Fills a submenu with the layout files found on disk and reads a chosen file's name back from it.
 * The menu itself is the only store of the names, so an identifier is meaningful only until the
 * next rebuild.
 */
#include "config/editor/KeymapFilesMenu.h"

#include "config/editor/LayoutFileNames.h"
#include "shared/LayoutName.h"

#include <ce/files.h>
#include <ce/menus.h>

#include <array>

namespace tapvane::editor {
namespace {

constexpr int kItemTextLength = 260;
// Both end identifiers are usable, hence the + 1.
constexpr std::size_t kListedFiles = kLastKeymapFile - kFirstKeymapFile + 1;

} // namespace

std::vector<std::u16string> listLayoutFiles() {
    std::vector<std::u16string> files;
    const std::u16string folder = layoutFolder(CreateFolder::No);
    if (folder.empty()) return files;
    const std::u16string pattern = folder + std::u16string(kLayoutPattern);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // No search handle exists here, so there is none to close.
    if (search == INVALID_HANDLE_VALUE) return files;
    // The submenu shows no more than its identifiers can number.
    do {
        // FindFirstFileW has already delivered the first file, so it is added before the next is
        // requested. At the limit, the size test stops the loop without another search call.
        files.emplace_back(found.cFileName);
    } while (files.size() < kListedFiles && FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

// Deletes at position 0 until the menu is empty, because the remaining items move up each time.
// The radio mark is set last, since it needs the items in place.
void rebuildKeymapMenu(HMENU submenu, std::u16string_view currentLayoutName) {
    // 1.
    while (GetMenuItemCount(submenu) > 0)
        DeleteMenu(submenu, 0, MF_BYPOSITION);
    // 2 to 4, 6.
    const KeymapMenu menu = keymapMenu(listLayoutFiles(), currentLayoutName);
    for (const KeymapMenuItem& entry : menu.items)
        AppendMenuW(submenu, MF_STRING, entry.id, entry.text.c_str());
    // 5.
    if (menu.checked)
        CheckMenuRadioItem(submenu, kFirstKeymapFile, menu.items.back().id, *menu.checked, MF_BYCOMMAND);
}

std::u16string keymapFileName(HMENU submenu, UINT id) {
    std::array<char16_t, kItemTextLength + 1> text{};
    // The buffer size passed includes the terminator. A result of 0, as for an unknown identifier,
    // gives an empty name.
    const int length = GetMenuStringW(submenu, id, text.data(), static_cast<int>(text.size()), MF_BYCOMMAND);
    return std::u16string(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

} // namespace tapvane::editor
