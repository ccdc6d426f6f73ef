// Property sheets: a modal frame with a tab strip over pages that are dialogs of their own.
#pragma once

#include <ce/commctrl.h>
#include <ce/dialogs.h>
#include <ce/types.h>

struct PROPSHEETPAGEW;
struct HPROPSHEETPAGE__;
using HPROPSHEETPAGE = HPROPSHEETPAGE__*;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;

// Page callback codes.
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATEW pResource; // with PSP_DLGINDIRECT
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle; // with PSP_USETITLE; otherwise the template's caption names the tab
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
};
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;

inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x0040;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_USECALLBACK = 0x0100;
inline constexpr DWORD PSH_MAXIMIZE = 0x2000;

struct PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEW ppsp; // with PSH_PROPSHEETPAGE
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
};
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;

// Sheet callback codes, in the order the sheet calls them while it opens (PSCB_PRECREATE first, before
// the sheet window exists). PSCB_GETTITLE and PSCB_GETLINKTEXT pass a buffer of PSCB_TEXT_MAX units.
inline constexpr UINT PSCB_INITIALIZED = 1;
inline constexpr UINT PSCB_PRECREATE = 2;
inline constexpr UINT PSCB_GETVERSION = 3;
inline constexpr UINT PSCB_GETTITLE = 4;
inline constexpr UINT PSCB_GETLINKTEXT = 5;
inline constexpr int PSCB_TEXT_MAX = 260;

// Notifications to the pages (WM_NOTIFY with a PSHNOTIFY); a page answers through DWL_MSGRESULT.
inline constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
inline constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
inline constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
inline constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
inline constexpr UINT PSN_RESET = static_cast<UINT>(-203);
inline constexpr UINT PSN_HELP = static_cast<UINT>(-205);
inline constexpr UINT PSN_WIZBACK = static_cast<UINT>(-206);
inline constexpr UINT PSN_WIZNEXT = static_cast<UINT>(-207);
inline constexpr UINT PSN_WIZFINISH = static_cast<UINT>(-208);
inline constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);
inline constexpr UINT PSN_LAST = static_cast<UINT>(-299);

inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

// Messages to the sheet window.
inline constexpr UINT PSM_SETCURSEL = 0x0465;
inline constexpr UINT PSM_PRESSBUTTON = 0x0471;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = 0x0476;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_CANCEL = 5;

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Runs the sheet modally: a positive answer when it was closed with OK, 0 when cancelled or destroyed,
// -1 when it could not be created. The pages given are destroyed when it returns.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);
