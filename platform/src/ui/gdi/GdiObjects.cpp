/*
 * Hands out numeric handles for brushes, pens, fonts and device contexts and keeps what each
 * handle stands for. The first call of instance() fills the table with stock objects and system
 * colour brushes; later objects join through add. A context starts with stock objects selected,
 * collects drawing while it is open, and is moved out to the caller by closeContext. Objects and
 * contexts live in separate maps under one mutex.
 */
#include "ui/gdi/GdiObjects.h"

#include "ui/gdi/SystemColors.h"

namespace ce::ui {

GdiTable& GdiTable::instance() {
    static GdiTable table;
    return table;
}

// Runs inside the static initialisation in instance(), which one thread does while others wait, so
// addLocked needs no lock here. The ten stock objects take 0x1000 to 0x1024, and the system colour
// brushes follow from 0x1028.
GdiTable::GdiTable() {
    auto stockObject = [&](int which, GdiKind kind, std::optional<COLORREF> color) {
        stock_[which] = addLocked({kind, color, true});
    };
    stockObject(WHITE_BRUSH, GdiKind::Brush, RGB(0xFF, 0xFF, 0xFF));
    stockObject(LTGRAY_BRUSH, GdiKind::Brush, RGB(0xC0, 0xC0, 0xC0));
    stockObject(GRAY_BRUSH, GdiKind::Brush, RGB(0x80, 0x80, 0x80));
    stockObject(DKGRAY_BRUSH, GdiKind::Brush, RGB(0x40, 0x40, 0x40));
    stockObject(BLACK_BRUSH, GdiKind::Brush, RGB(0, 0, 0));
    stockObject(NULL_BRUSH, GdiKind::Brush, std::nullopt);
    stockObject(WHITE_PEN, GdiKind::Pen, RGB(0xFF, 0xFF, 0xFF));
    stockObject(BLACK_PEN, GdiKind::Pen, RGB(0, 0, 0));
    stockObject(NULL_PEN, GdiKind::Pen, std::nullopt);
    stockObject(SYSTEM_FONT, GdiKind::Font, std::nullopt);
    for (int i = 0; i < kSystemColorCount; ++i)
        systemBrushes_[i] = addLocked({GdiKind::Brush, systemColor(i), true});
}

HGDIOBJ GdiTable::addLocked(GdiObject object) {
    std::uintptr_t handle = nextObject_;
    nextObject_ += 4;
    objects_[handle] = object;
    return reinterpret_cast<HGDIOBJ>(handle);
}

HGDIOBJ GdiTable::add(GdiObject object) {
    std::lock_guard lock(mutex_);
    return addLocked(object);
}

std::optional<GdiObject> GdiTable::object(HGDIOBJ handle) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(key(handle));
    if (it == objects_.end()) return std::nullopt;
    return it->second;
}

std::optional<COLORREF> GdiTable::colorOf(HGDIOBJ handle) const {
    std::optional<GdiObject> o = object(handle);
    return o ? o->color : std::nullopt;
}

bool GdiTable::remove(HGDIOBJ handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(key(handle));
    if (it == objects_.end()) return false;
    if (!it->second.deviceOwned) objects_.erase(it);
    return true;
}

// Takes no lock: stock_ and systemBrushes_ are filled in the constructor and only read afterwards.
HGDIOBJ GdiTable::stock(int which) const {
    auto it = stock_.find(which);
    return it == stock_.end() ? nullptr : it->second;
}

HBRUSH GdiTable::systemBrush(int colorIndex) const {
    auto it = systemBrushes_.find(colorIndex);
    return it == systemBrushes_.end() ? nullptr : static_cast<HBRUSH>(it->second);
}

HDC GdiTable::openContext(HWND window) {
    std::lock_guard lock(mutex_);
    std::uintptr_t handle = nextContext_;
    nextContext_ += 4;
    DeviceContext dc;
    dc.window = window;
    dc.pen = stock_.at(BLACK_PEN);
    dc.brush = stock_.at(WHITE_BRUSH);
    dc.font = stock_.at(SYSTEM_FONT);
    dc.textColor = systemColor(COLOR_WINDOWTEXT).value_or(0);
    dc.bkColor = systemColor(COLOR_WINDOW).value_or(0);
    contexts_[handle] = std::move(dc);
    return reinterpret_cast<HDC>(handle);
}

std::optional<DeviceContext> GdiTable::closeContext(HDC hdc) {
    std::lock_guard lock(mutex_);
    auto it = contexts_.find(key(hdc));
    if (it == contexts_.end()) return std::nullopt;
    // Moved out before the erase destroys the map's entry; a second close of the same handle finds
    // nothing.
    DeviceContext dc = std::move(it->second);
    contexts_.erase(it);
    return dc;
}

} // namespace ce::ui
