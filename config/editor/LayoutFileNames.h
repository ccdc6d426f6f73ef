// Naming layout files: the name "Save As..." gives a typed text, and the items of the "Keymap Files"
// submenu made from the layout folder's files.
#pragma once

#include "config/ConfigResources.h"

#include <ce/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::editor {

inline constexpr std::u16string_view kLayoutExtension = u"lay";
// The layout files the folder listing finds; the submenu lists at most 51 of them.
inline constexpr std::u16string_view kLayoutPattern = u"\\*.lay";
inline constexpr UINT kFirstKeymapFile = config::IDM_KEYMAP_FILE_FIRST;
inline constexpr UINT kLastKeymapFile = config::IDM_KEYMAP_FILE_LAST;
inline constexpr UINT kNoKeymapFiles = config::IDM_KEYMAP_NONE; // "None", which does nothing
inline constexpr std::u16string_view kNoKeymapFilesText = u"None";

// The typed name with ".lay" appended unless its extension (after the last ".") already is "lay" in any
// case; an empty text stays empty, which saves nothing. Nothing is refused or trimmed.
std::u16string saveAsFileName(std::u16string_view typed);

struct KeymapMenuItem {
    UINT id;
    std::u16string text;
    friend bool operator==(const KeymapMenuItem&, const KeymapMenuItem&) = default;
};
struct KeymapMenu {
    std::vector<KeymapMenuItem> items;
    std::optional<UINT> checked; // the item naming the current file, compared without regard to case
};
// The submenu for the files in folder order: the first 51 with ids 20000 to 20050, or the one item "None"
// when there is no file.
KeymapMenu keymapMenu(const std::vector<std::u16string>& files, std::u16string_view current);

} // namespace tapvane::editor
