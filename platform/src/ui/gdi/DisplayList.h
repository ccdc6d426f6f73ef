#pragma once

#include <ce/types.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ce::ui {

enum class DrawKind { FillRect, Rectangle, Line, Text };

// One drawing call as the device recorded it, in the window's client coordinates. Colours are absent where
// nothing is drawn (a null pen or brush, a transparent text background).
struct DrawOp {
    DrawKind kind = DrawKind::FillRect;
    RECT rect{};
    POINT from{};
    POINT to{};
    std::optional<COLORREF> pen;
    std::optional<COLORREF> brush;
    std::u16string text;
    UINT format = 0;
    POINT origin{}; // where the first line of a text starts
    COLORREF textColor = 0;
    std::optional<COLORREF> background;
};

// What a window's last painting drew, in order, for the emulator's page to paint and tests to read.
//
// JSON: an array of objects, each with "op" and its fields:
//   {"op": "fillRect",  "rect": [l, t, r, b], "brush": "#rrggbb"}
//   {"op": "rectangle", "rect": [l, t, r, b], "pen": "#rrggbb" | null, "brush": "#rrggbb" | null}
//   {"op": "line",      "from": [x, y], "to": [x, y], "pen": "#rrggbb" | null}   (the end point is not drawn)
//   {"op": "text",      "rect": [l, t, r, b], "origin": [x, y], "text": "...", "format": DT_* flags,
//                       "lines": [{"text", "x", "y", "width"}] (the lines as DrawTextW laid them out),
//                       "color": "#rrggbb", "background": "#rrggbb" | null}
class DisplayList {
public:
    void add(DrawOp op) { ops_.push_back(std::move(op)); }
    void clear() { ops_.clear(); }
    const std::vector<DrawOp>& ops() const { return ops_; }
    bool empty() const { return ops_.empty(); }
    nlohmann::json toJson() const;

private:
    std::vector<DrawOp> ops_;
};

std::string colorText(COLORREF color);

} // namespace ce::ui
