#pragma once

#include <ce/commctrl.h>

#include <string>
#include <string_view>

namespace ce::ui {

// The pictures of the system small image list, by index. Index 0 is blank: what has no icon of its own.
enum class ShellIcon : int { None = 0, Root, Folder, Application, Shortcut, Document, Web, Layout, Data };

// What the shell tells about one path: its icon, its type name and its SFGAO_* attributes.
struct ShellFileKind {
    ShellIcon icon = ShellIcon::None;
    std::u16string typeName;
    DWORD attributes = 0;
};

// Classifies a path by its FILE_ATTRIBUTE_* bits and its extension, without touching the file system.
ShellFileKind classifyShellFile(std::u16string_view path, DWORD fileAttributes);

// The device's system small image list, built on first use; nobody can destroy it.
HIMAGELIST systemSmallImageList();

} // namespace ce::ui
