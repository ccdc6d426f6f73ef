/*
 * Holds the constant tables for the exception list's dialog, popup menu and softkey bar. They are
 * linked by reference: the dialog takes its items, the menu's one entry points to the popup, and
 * the bar names the menu by its identifier. The accessors return spans over these static arrays,
 * so the views stay valid for the whole run.
 */
#include "config/ExceptionListResources.h"

#include "config/ConfigResources.h"

#include <ce/commctrl.h>
#include <ce/dialogs.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/windows.h>

#include <array>

namespace tapvane::config {
namespace {

// The list has the dialog's own size, 156 by 177, and so fills it. LVS_SHAREIMAGELISTS keeps the
// control from destroying its image lists along with itself.
constexpr std::array kItems{
    ce::DialogItemTemplate{IDC_EXCEPTION_LIST, WC_LISTVIEW, u"",
                           WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER | LVS_ALIGNLEFT |
                               LVS_SHAREIMAGELISTS,
                           0, 0, 0, 156, 177},
};
constexpr std::array kDialogs{
    ce::DialogTemplate{IDD_EXCEPTION_LIST, u"Exception List", u"Tahoma", 8,
                       DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 156, 177, kItems},
};

constexpr ce::MenuItemTemplate kSeparator{MF_SEPARATOR, 0, u""};
constexpr std::array kPopupItems{
    ce::MenuItemTemplate{MF_STRING, IDM_ADD_EXCEPTION, u"Add New..."},
    kSeparator,
    ce::MenuItemTemplate{MF_STRING, IDM_REMOVE_ALL_EXCEPTIONS, u"Remove All"},
    ce::MenuItemTemplate{MF_STRING, IDM_REMOVE_SELECTED_EXCEPTIONS, u"Remove Selections"},
    kSeparator,
    ce::MenuItemTemplate{MF_STRING, IDCANCEL, u"Cancel"},
};
constexpr ce::MenuTemplate kPopup{0, kPopupItems};
constexpr std::array kMenuItems{ce::MenuItemTemplate{MF_POPUP, 0, u"Menu", &kPopup}};
constexpr std::array kMenus{ce::MenuTemplate{IDR_EXCEPTION_LIST_MENU, kMenuItems}};

// The last field picks the popup: -1 for OK, which opens none, 0 for the menu's first entry.
constexpr std::array kButtons{
    ce::MenuBarButtonTemplate{IDOK, IDS_OK, u"", TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
    ce::MenuBarButtonTemplate{IDR_EXCEPTION_LIST_MENUBAR, IDS_MENU, u"", TBSTATE_ENABLED,
                              TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
};
constexpr std::array kMenuBars{ce::MenuBarTemplate{IDR_EXCEPTION_LIST_MENUBAR, IDR_EXCEPTION_LIST_MENU, kButtons}};

} // namespace

std::span<const ce::DialogTemplate> exceptionListDialogs() { return kDialogs; }
std::span<const ce::MenuTemplate> exceptionListMenus() { return kMenus; }
std::span<const ce::MenuBarTemplate> exceptionListMenuBars() { return kMenuBars; }

} // namespace tapvane::config
