/*
 * Describes the pickers' dialogs, softkey bar and strings as constant tables. The control arrays
 * feed the dialog table, which joins the bar and the strings in one ModuleResources object, and
 * pickerResources hands out a reference to it. Each table has to follow the ones it names.
 */
#include "pickers/PickerResources.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/dialogs.h>
#include <ce/menubar.h>
#include <ce/windows.h>

#include <array>

namespace vela {
namespace {

using ce::DialogItemTemplate;
using ce::DialogTemplate;

constexpr std::u16string_view kFont = u"Tahoma";
constexpr WORD kFontPoints = 8;
// DS_SETFONT is what makes the font name and size in the templates count. DS_MODALFRAME brings the
// frame that InitPicker takes off again.
constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The tree lacks WS_VISIBLE and so starts hidden; from y 14 to 158 it shares its area with the
// list, which runs from 17 to the dialog's full height of 177. LVS_SHAREIMAGELISTS keeps the list
// from destroying its image lists when it goes.
constexpr std::array kOpenFileItems{
    DialogItemTemplate{IDC_FOLDER_TREE, WC_TREEVIEW, u"",
                       WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_DISABLEDRAGDROP |
                           TVS_SHOWSELALWAYS,
                       0, 0, 14, 137, 144},
    DialogItemTemplate{IDC_FOLDER_BUTTON, WC_BUTTON, u"Folder:", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 2, 0,
                       34, 14},
    DialogItemTemplate{IDC_HISTORY, WC_COMBOBOX, u"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 38, 1,
                       97, 100},
    DialogItemTemplate{IDC_GO, WC_BUTTON, u"Go", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 138, 0, 17, 14},
    DialogItemTemplate{IDC_FILE_LIST, WC_LISTVIEW, u"",
                       WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                           LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP | LVS_OWNERDATA,
                       0, 0, 17, 155, 160},
};

constexpr std::array kOpenFolderItems{
    DialogItemTemplate{IDC_FOLDER_TREE, WC_TREEVIEW, u"",
                       WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_DISABLEDRAGDROP |
                           TVS_SHOWSELALWAYS,
                       0, 0, 0, 156, 177},
};

// Browse ends at 106 + 48 = 154, level with the tree's right edge at 2 + 152, which leaves 2 units
// to the dialog's width of 156.
constexpr std::array kProgramsItems{
    DialogItemTemplate{IDC_PROGRAM_TREE, WC_TREEVIEW, u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_DISABLEDRAGDROP,
                       0, 2, 2, 152, 142},
    DialogItemTemplate{IDC_REFRESH, WC_BUTTON, u"Refresh", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 2, 146, 48, 12},
    DialogItemTemplate{IDC_BROWSE, WC_BUTTON, u"Browse...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 106, 146, 48,
                       12},
};

constexpr std::array kDialogs{
    DialogTemplate{IDD_OPEN_FILE, u"Open File", kFont, kFontPoints, kDialogStyle, 0, 0, 0, 156, 177, kOpenFileItems},
    DialogTemplate{IDD_OPEN_FOLDER, u"Open Folder", kFont, kFontPoints, kDialogStyle, 0, 0, 0, 156, 177,
                   kOpenFolderItems},
    DialogTemplate{IDD_PROGRAMS, u"Programs", kFont, kFontPoints, kDialogStyle, 0, 0, 0, 156, 160, kProgramsItems},
};

// Select sends IDM_SELECT, which the folder and programs dialogs treat like IDOK; the other button
// sends the standard IDCANCEL. The string ids must have their texts in kStrings.
constexpr std::array kMenuBarButtons{
    ce::MenuBarButtonTemplate{IDM_SELECT, IDS_SELECT, u"", TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
    ce::MenuBarButtonTemplate{IDCANCEL, IDS_CANCEL, u"", TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
};
constexpr std::array kMenuBars{ce::MenuBarTemplate{IDR_PICKER_MENUBAR, 0, kMenuBarButtons}};

constexpr std::array kStrings{
    ce::StringTemplate{IDS_SELECT, u"Select"},
    ce::StringTemplate{IDS_CANCEL, u"Cancel"},
};

constexpr ce::ModuleResources kResources{kDialogs, {}, kMenuBars, kStrings, {}};

} // namespace

const ce::ModuleResources& pickerResources() { return kResources; }

} // namespace vela
