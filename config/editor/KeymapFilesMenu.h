// The "Keymap Files" submenu of the main sheet's menu: rebuilt from the layout folder every time the menu
// opens, the current layout file checked.
#pragma once

#include <ce/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tapvane::editor {

// The layout folder's "*.lay" files in the order the folder listing returns them; none when the documents
// folder or the layout folder is missing. The layout folder is not created.
std::vector<std::u16string> listLayoutFiles();
// Empties the submenu and lists the layout files (at most 51, ids 20000 to 20050) with a radio check on
// the current one, or the one item "None".
void rebuildKeymapMenu(HMENU submenu, std::u16string_view currentLayoutName);
// The file name of item `id` (20000 to 20050), at most 260 characters; empty when there is no such item.
std::u16string keymapFileName(HMENU submenu, UINT id);

} // namespace tapvane::editor
