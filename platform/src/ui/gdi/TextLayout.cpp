#include "ui/gdi/TextLayout.h"

#include <ce/gdi.h>

#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"
#include "ui/gdi/SystemFont.h"

#include <algorithm>

namespace ce::ui {
namespace {

std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Breaks a line at spaces so that each piece fits `width` pixels; the space a line breaks at is dropped,
// and a word wider than `width` stays whole on a line of its own.
void wrap(std::u16string_view line, LONG width, std::vector<std::u16string_view>& out) {
    while (textWidth(line) > width) {
        const std::size_t fits = unitsThatFit(line, width);
        // The last space among the units that fit, or the one just after them (the line ends there).
        std::size_t cut = fits < line.size() && line[fits] == u' ' ? fits : line.rfind(u' ', fits);
        if (cut == std::u16string_view::npos || cut == 0) cut = line.find(u' ', std::max<std::size_t>(fits, 1));
        if (cut == std::u16string_view::npos) break;
        out.push_back(line.substr(0, cut));
        line = line.substr(cut + 1);
    }
    out.push_back(line);
}

} // namespace

TextLayout layoutText(std::u16string_view text, const RECT& rect, UINT format) {
    std::vector<std::u16string_view> pieces;
    const LONG width = std::max<LONG>(0, rect.right - rect.left);
    if (format & DT_SINGLELINE) {
        pieces.push_back(text);
    } else if (format & DT_WORDBREAK) {
        for (std::u16string_view line : splitLines(text)) wrap(line, width, pieces);
    } else {
        pieces = splitLines(text);
    }

    TextLayout layout;
    for (std::u16string_view piece : pieces) {
        const LONG w = textWidth(piece);
        layout.extent.cx = std::max(layout.extent.cx, w);
        layout.lines.push_back({piece, {}, w});
    }
    layout.extent.cy = static_cast<LONG>(layout.lines.size()) * kLineHeight;

    // Vertical placement follows the flags for any text; the device does not insist on DT_SINGLELINE.
    LONG y = rect.top;
    const LONG height = rect.bottom - rect.top;
    if (format & DT_VCENTER) y = rect.top + (height - layout.extent.cy) / 2;
    else if (format & DT_BOTTOM) y = rect.bottom - layout.extent.cy;
    for (TextLine& line : layout.lines) {
        LONG x = rect.left;
        if (format & DT_CENTER) x = rect.left + (width - line.width) / 2;
        else if (format & DT_RIGHT) x = rect.right - line.width;
        line.origin = {x, y};
        y += kLineHeight;
    }
    layout.origin = layout.lines.front().origin;
    return layout;
}

nlohmann::json textLinesJson(std::u16string_view text, const RECT& rect, UINT format) {
    nlohmann::json lines = nlohmann::json::array();
    for (const TextLine& line : layoutText(text, rect, format).lines)
        lines.push_back({{"text", toUtf8(line.text)}, {"x", line.origin.x}, {"y", line.origin.y}, {"width", line.width}});
    return lines;
}

} // namespace ce::ui
