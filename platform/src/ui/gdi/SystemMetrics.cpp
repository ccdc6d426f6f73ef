/*
 * Answers screen, bar, border and icon sizes from a fixed table built on the device geometry
 * constants, searched from the top for the index.
 */
#include <ce/gdi.h>

#include "ui/gdi/DeviceGeometry.h"

#include <array>
#include <utility>

int GetSystemMetrics(int index) {
    using namespace ce::ui;
    // The array size is written out, so adding a row means raising the 18 as well.
    static constexpr std::array<std::pair<int, int>, 18> metrics{{
        {SM_CXSCREEN, SCREEN_WIDTH},
        {SM_CYSCREEN, SCREEN_HEIGHT},
        {SM_CXVSCROLL, kScrollBarWidth},
        {SM_CYHSCROLL, kScrollBarWidth},
        {SM_CYCAPTION, TITLE_BAR_HEIGHT},
        {SM_CXBORDER, kBorderWidth},
        {SM_CYBORDER, kBorderWidth},
        {SM_CXDLGFRAME, kBorderWidth},
        {SM_CYDLGFRAME, kBorderWidth},
        {SM_CXICON, kIconSize},
        {SM_CYICON, kIconSize},
        {SM_CYMENU, SOFTKEY_BAR_HEIGHT},
        {SM_CYVSCROLL, kScrollBarWidth},
        {SM_CXHSCROLL, kScrollBarWidth},
        {SM_CXEDGE, kEdgeWidth},
        {SM_CYEDGE, kEdgeWidth},
        {SM_CXSMICON, kSmallIconSize},
        {SM_CYSMICON, kSmallIconSize},
    }};
    for (auto [key, value] : metrics)
        if (key == index) return value;
    // An index not in the table gives 0 and sets no error.
    return 0;
}
