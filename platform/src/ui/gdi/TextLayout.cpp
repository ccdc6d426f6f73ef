#include "ui/gdi/TextLayout.h"

#include <ce/gdi.h>

#include "ui/gdi/DeviceGeometry.h"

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

// Breaks a line between words so that each piece fits `columns` characters; a longer word stays whole.
void wrap(std::u16string_view line, std::size_t columns, std::vector<std::u16string_view>& out) {
    while (line.size() > columns) {
        std::size_t cut = line.rfind(u' ', columns);
        if (cut == std::u16string_view::npos || cut == 0) cut = line.find(u' ', columns);
        if (cut == std::u16string_view::npos) break;
        out.push_back(line.substr(0, cut));
        line = line.substr(cut + 1);
    }
    out.push_back(line);
}

} // namespace

TextLayout layoutText(std::u16string_view text, const RECT& rect, UINT format) {
    TextLayout layout;
    int width = std::max<LONG>(0, rect.right - rect.left);
    if (format & DT_SINGLELINE) {
        layout.lines.push_back(text);
    } else if (format & DT_WORDBREAK) {
        for (std::u16string_view line : splitLines(text))
            wrap(line, static_cast<std::size_t>(std::max(1, width / kCharWidth)), layout.lines);
    } else {
        layout.lines = splitLines(text);
    }
    std::size_t longest = 0;
    for (auto l : layout.lines) longest = std::max(longest, l.size());
    layout.extent = {static_cast<LONG>(longest) * kCharWidth, static_cast<LONG>(layout.lines.size()) * kLineHeight};

    LONG x = rect.left;
    if (format & DT_CENTER) x = rect.left + (width - layout.extent.cx) / 2;
    else if (format & DT_RIGHT) x = rect.right - layout.extent.cx;
    // Vertical placement follows the flags for any text; the device does not insist on DT_SINGLELINE.
    LONG y = rect.top;
    LONG height = rect.bottom - rect.top;
    if (format & DT_VCENTER) y = rect.top + (height - layout.extent.cy) / 2;
    else if (format & DT_BOTTOM) y = rect.bottom - layout.extent.cy;
    layout.origin = {x, y};
    return layout;
}

} // namespace ce::ui
