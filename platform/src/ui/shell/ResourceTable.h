#pragma once

#include <ce/resources.h>

#include <optional>
#include <string_view>

namespace ce::shell {

// The resources the device's loader attached to a program's or a library's instance handle, or null.
const ModuleResources* moduleResources(HINSTANCE instance);

// Resource names are integer identifiers (MAKEINTRESOURCEW) or "#123" texts; other names match nothing,
// since resources are kept by number.
std::optional<WORD> resourceId(LPCWSTR name);

const DialogTemplate* findDialog(HINSTANCE instance, WORD id);
const MenuTemplate* findMenu(HINSTANCE instance, WORD id);
const MenuBarTemplate* findMenuBar(HINSTANCE instance, WORD id);
std::optional<std::u16string_view> findString(HINSTANCE instance, UINT id);

} // namespace ce::shell
