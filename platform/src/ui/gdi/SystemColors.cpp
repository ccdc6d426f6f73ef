#include "ui/gdi/SystemColors.h"

#include <ce/gdi.h>

#include "ui/gdi/GdiObjects.h"

#include <array>

namespace ce::ui {

std::optional<COLORREF> systemColor(int index) {
    // The device's colour scheme, indexed by COLOR_*.
    static constexpr std::array<COLORREF, kSystemColorCount> colors{
        RGB(0xC0, 0xC0, 0xC0), // scroll bar
        RGB(0x00, 0x80, 0x80), // background
        RGB(0x00, 0x40, 0x8C), // active caption
        RGB(0x80, 0x80, 0x80), // inactive caption
        RGB(0xFF, 0xFF, 0xFF), // menu
        RGB(0xFF, 0xFF, 0xFF), // window
        RGB(0x00, 0x00, 0x00), // window frame
        RGB(0x00, 0x00, 0x00), // menu text
        RGB(0x00, 0x00, 0x00), // window text
        RGB(0xFF, 0xFF, 0xFF), // caption text
        RGB(0xC0, 0xC0, 0xC0), // active border
        RGB(0xC0, 0xC0, 0xC0), // inactive border
        RGB(0x80, 0x80, 0x80), // application workspace
        RGB(0x31, 0x6A, 0xC5), // highlight
        RGB(0xFF, 0xFF, 0xFF), // highlight text
        RGB(0xD6, 0xD3, 0xCE), // button face
        RGB(0x84, 0x82, 0x84), // button shadow
        RGB(0x80, 0x80, 0x80), // grey text
        RGB(0x00, 0x00, 0x00), // button text
        RGB(0xC0, 0xC0, 0xC0), // inactive caption text
        RGB(0xFF, 0xFF, 0xFF), // button highlight
        RGB(0x42, 0x41, 0x42), // 3-D dark shadow
        RGB(0xE8, 0xE6, 0xE2), // 3-D light
        RGB(0x00, 0x00, 0x00), // tooltip text
        RGB(0xFF, 0xFF, 0xE1), // tooltip background
        RGB(0xFF, 0xFF, 0xFF), // static background
        RGB(0x00, 0x00, 0x00), // static text
    };
    if (index < 0 || index >= kSystemColorCount) return std::nullopt;
    return colors[static_cast<std::size_t>(index)];
}

} // namespace ce::ui

COLORREF GetSysColor(int index) { return ce::ui::systemColor(index).value_or(0); }

HBRUSH GetSysColorBrush(int index) { return ce::ui::GdiTable::instance().systemBrush(index); }
