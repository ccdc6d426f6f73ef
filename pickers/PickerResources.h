// The picker library's resources: the three dialog templates, the softkey bar they share and its strings,
// kept as data and attached to the library's instance by the device's loader.
#pragma once

#include <ce/resources.h>
#include <ce/types.h>

namespace vela {

inline constexpr WORD IDD_OPEN_FILE = 103;
inline constexpr WORD IDD_OPEN_FOLDER = 104;
inline constexpr WORD IDD_PROGRAMS = 105;

inline constexpr WORD IDR_PICKER_MENUBAR = 101;
inline constexpr UINT IDS_SELECT = 103;
inline constexpr UINT IDS_CANCEL = 104;
inline constexpr WORD IDM_SELECT = 40002;

// The open-file dialog's controls; the open-folder dialog's tree is IDC_FOLDER_TREE too.
inline constexpr int IDC_FOLDER_BUTTON = 1001;
inline constexpr int IDC_HISTORY = 1002;
inline constexpr int IDC_GO = 1003;
inline constexpr int IDC_FILE_LIST = 1004;
inline constexpr int IDC_FOLDER_TREE = 1005;
// The programs dialog's controls.
inline constexpr int IDC_PROGRAM_TREE = 1007;
inline constexpr int IDC_REFRESH = 1008;
inline constexpr int IDC_BROWSE = 1009;

// The notification the device's lists send that every picker answers with 1.
inline constexpr UINT kAnsweredNotification = static_cast<UINT>(-50);

const ce::ModuleResources& pickerResources();

} // namespace vela
