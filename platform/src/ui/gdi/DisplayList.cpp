/*
 * Turns recorded drawing calls into JSON that keeps their order, which matters because later
 * drawing covers earlier. Each kind of call writes just the fields that apply to it, and absent
 * colours become null. The line breakdown of a text is worked out here from the recorded text,
 * rectangle and format, so those three must be stored as they were when drawn.
 */
#include "ui/gdi/DisplayList.h"

#include "ui/controls/Utf8.h"
#include "ui/gdi/TextLayout.h"

#include <cstdio>

namespace ce::ui {
namespace {

nlohmann::json rectJson(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
nlohmann::json pointJson(const POINT& p) { return {p.x, p.y}; }
nlohmann::json optionalColor(const std::optional<COLORREF>& c) {
    return c ? nlohmann::json(colorText(*c)) : nlohmann::json(nullptr);
}

} // namespace

std::string colorText(COLORREF color) {
    // Room for '#', six digits and the terminator. A COLORREF holds red in its low byte, so
    // 0x00336699 gives "#996633".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buffer;
}

nlohmann::json DisplayList::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const DrawOp& op : ops_) {
        switch (op.kind) {
        case DrawKind::FillRect:
            // The JSON library makes an object of a braced list when each entry is a pair starting
            // with a string; the bare numbers in rectJson and pointJson become arrays instead.
            out.push_back({{"op", "fillRect"}, {"rect", rectJson(op.rect)}, {"brush", optionalColor(op.brush)}});
            break;
        case DrawKind::Rectangle:
            out.push_back({{"op", "rectangle"},
                           {"rect", rectJson(op.rect)},
                           {"pen", optionalColor(op.pen)},
                           {"brush", optionalColor(op.brush)}});
            break;
        case DrawKind::Line:
            out.push_back({{"op", "line"},
                           {"from", pointJson(op.from)},
                           {"to", pointJson(op.to)},
                           {"pen", optionalColor(op.pen)}});
            break;
        case DrawKind::Text:
            out.push_back({{"op", "text"},
                           {"rect", rectJson(op.rect)},
                           {"origin", pointJson(op.origin)},
                           {"text", toUtf8(op.text)},
                           {"format", op.format},
                           {"lines", textLinesJson(op.text, op.rect, op.format)},
                           {"color", colorText(op.textColor)},
                           {"background", optionalColor(op.background)}});
            break;
        }
    }
    return out;
}

} // namespace ce::ui
