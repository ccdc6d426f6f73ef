// A program's resources: dialog templates, menus, softkey menu bars, string tables and accelerators,
// kept as data in the program's own sources, and the calls that load them by identifier.
#pragma once

#include <ce/messages.h>
#include <ce/types.h>

#include <cstddef>
#include <span>
#include <string_view>

using INT_PTR = std::intptr_t;

// Resource names and types are small integers carried in a text pointer, as on the device.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

inline LPCWSTR const RT_MENU = MAKEINTRESOURCEW(4);
inline LPCWSTR const RT_DIALOG = MAKEINTRESOURCEW(5);
inline LPCWSTR const RT_STRING = MAKEINTRESOURCEW(6);
inline LPCWSTR const RT_ACCELERATOR = MAKEINTRESOURCEW(9);
inline LPCWSTR const RT_RCDATA = MAKEINTRESOURCEW(10); // softkey menu bars are stored as RCDATA

inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

namespace ce {

// One control of a dialog template. Coordinates are dialog units; the class is a registered window
// class name ("BUTTON", "EDIT", "SysListView32" ...).
struct DialogItemTemplate {
    WORD id = 0;
    std::u16string_view className;
    std::u16string_view text;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    WORD id = 0;
    std::u16string_view caption;
    std::u16string_view fontName;
    WORD pointSize = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::span<const DialogItemTemplate> items; // in tab order
};

struct MenuTemplate;

// One menu item: a command (id), a separator (MF_SEPARATOR) or a submenu (popup set, id unused).
// Flags are the MF_* values of <ce/menus.h> (MF_GRAYED, MF_CHECKED ...).
struct MenuItemTemplate {
    UINT flags = 0;
    UINT id = 0;
    std::u16string_view text;
    const MenuTemplate* popup = nullptr;
};

struct MenuTemplate {
    WORD id = 0; // resource id; 0 for a submenu
    std::span<const MenuItemTemplate> items;
};

// One softkey of a menu bar resource. The text is the string `stringId` of the module's string table, or
// `text` when `stringId` is 0. A button with `submenu` >= 0 opens that popup of the bar's menu resource.
struct MenuBarButtonTemplate {
    int idCommand = 0;
    UINT stringId = 0;
    std::u16string_view text;
    BYTE fsState = 0;  // TBSTATE_* of <ce/menubar.h>
    BYTE fsStyle = 0;  // TBSTYLE_* of <ce/menubar.h>
    int submenu = -1;
};

struct MenuBarTemplate {
    WORD id = 0;
    WORD menuId = 0; // menu resource holding the popups, 0 for none
    std::span<const MenuBarButtonTemplate> buttons;
};

struct StringTemplate {
    UINT id = 0;
    std::u16string_view text;
};

struct AcceleratorEntry {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

struct AcceleratorTemplate {
    WORD id = 0;
    std::span<const AcceleratorEntry> entries;
};

// Everything a program (or a library) keeps as resources. The device attaches one to each module
// instance when it loads the program.
struct ModuleResources {
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const MenuBarTemplate> menuBars;
    std::span<const StringTemplate> strings;
    std::span<const AcceleratorTemplate> accelerators;
};

} // namespace ce

struct HACCEL__;
using HACCEL = HACCEL__*;

// Accelerator entries: `key` is a virtual-key code with FVIRTKEY (and the modifiers that must be down),
// otherwise a character.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

using DLGTEMPLATE = ce::DialogTemplate;
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// Copies string `id` into `buffer` (at most `bufferMax` - 1 units and a NUL) and answers its length; 0 when
// the module has no such string. With `bufferMax` 0 the buffer receives a pointer to the read-only text.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's data: a `const ce::DialogTemplate*` for RT_DIALOG, `const ce::MenuTemplate*` for RT_MENU,
// `const ce::MenuBarTemplate*` for RT_RCDATA menu bars.
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// An accelerator table of the module; it is the program's own data, so nothing needs destroying.
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key-down (or character) that matches an entry becomes WM_COMMAND (the entry's command, code 1) sent to
// `hwnd`; true when it did, and the message is then not to be dispatched.
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);
