// The header of every WM_NOTIFY a control or a property sheet sends to its parent.
#pragma once

#include <ce/types.h>

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;
