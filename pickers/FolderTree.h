// The folder tree of the open-file and open-folder dialogs: a tree view filled one level at a time as the
// user expands it. It keeps nothing of its own beyond what the control stores: one root item "\" and one
// item per sub-folder, named as the file enumeration spells it.
#pragma once

#include "ui/String.h"

#include <ce/commctrl.h>
#include <ce/types.h>

namespace vela {

// Empties the tree and builds the root item, expanded to the first level of folders.
void ResetFolderTree(HWND tree);
// The answer to the tree's TVN_ITEMEXPANDINGW: fills an item on its first expansion and refuses (1) to
// collapse the root item.
LRESULT ExpandFolderItem(const NMTREEVIEWW& notification);
// Walks down the tree along a path, expanding what it passes, and selects the deepest item reached.
void SelectTreePath(HWND tree, std::u16string_view path);
// Puts the path of an item (ending with a backslash) in front of what `result` holds; nothing for no item.
void TreeItemPath(HWND tree, HTREEITEM item, String& result);

} // namespace vela
