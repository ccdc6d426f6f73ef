// The exception list's resources: dialog template 109 with its list 1015, menu bar 110 and its menu 110.
// The configuration program lists them among its own resources.
#pragma once

#include <ce/resources.h>

#include <span>

namespace tapvane::config {

inline constexpr WORD IDD_EXCEPTION_LIST = 109;
inline constexpr WORD IDC_EXCEPTION_LIST = 1015;
inline constexpr WORD IDR_EXCEPTION_LIST_MENUBAR = 110;
inline constexpr WORD IDR_EXCEPTION_LIST_MENU = 110;

inline constexpr UINT IDM_ADD_EXCEPTION = 40013;
inline constexpr UINT IDM_REMOVE_ALL_EXCEPTIONS = 40014;
inline constexpr UINT IDM_REMOVE_SELECTED_EXCEPTIONS = 40015;

std::span<const ce::DialogTemplate> exceptionListDialogs();
std::span<const ce::MenuTemplate> exceptionListMenus();
std::span<const ce::MenuBarTemplate> exceptionListMenuBars();

} // namespace tapvane::config
