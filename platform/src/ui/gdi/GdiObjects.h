#pragma once

#include <ce/gdi.h>

#include "ui/gdi/DisplayList.h"

#include <map>
#include <mutex>
#include <optional>

namespace ce::ui {

enum class GdiKind { Brush, Pen, Font };

// A brush, pen or font. No colour means a null brush or pen, which draws nothing.
struct GdiObject {
    GdiKind kind = GdiKind::Brush;
    std::optional<COLORREF> color;
    bool deviceOwned = false; // stock objects and system colour brushes outlive every DeleteObject
};

// A device context: the window it draws on, what is selected into it, and what has been drawn so far.
struct DeviceContext {
    HWND window = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    int bkMode = OPAQUE;
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    POINT position{};
    DisplayList drawn;
};

// The device's GDI objects and device contexts. Handles are small numbers, as every handle of the device.
class GdiTable {
public:
    static GdiTable& instance();

    HGDIOBJ add(GdiObject object);
    std::optional<GdiObject> object(HGDIOBJ handle) const;
    // False for a handle that names nothing; device-owned objects stay and answer true.
    bool remove(HGDIOBJ handle);
    HGDIOBJ stock(int which) const;
    HBRUSH systemBrush(int colorIndex) const;

    HDC openContext(HWND window);
    // Runs `use` on the context under the table's lock; false when the handle names no context.
    template <class F>
    bool withContext(HDC hdc, F&& use) {
        std::lock_guard lock(mutex_);
        auto it = contexts_.find(key(hdc));
        if (it == contexts_.end()) return false;
        use(it->second);
        return true;
    }
    // Closes the context and answers what was drawn on it.
    std::optional<DeviceContext> closeContext(HDC hdc);

    // The colour a brush or pen draws with, nothing for a null one or a handle that names nothing.
    std::optional<COLORREF> colorOf(HGDIOBJ handle) const;

private:
    GdiTable();
    static std::uintptr_t key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }
    HGDIOBJ addLocked(GdiObject object);

    mutable std::recursive_mutex mutex_; // drawing calls read objects while holding a context
    std::map<std::uintptr_t, GdiObject> objects_;
    std::map<std::uintptr_t, DeviceContext> contexts_;
    std::map<int, HGDIOBJ> stock_;
    std::map<int, HGDIOBJ> systemBrushes_;
    std::uintptr_t nextObject_ = 0x1000;
    std::uintptr_t nextContext_ = 0x2000;
};

} // namespace ce::ui
