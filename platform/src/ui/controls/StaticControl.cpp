#include "ui/controls/StaticControl.h"

#include <ce/controls.h>
#include <ce/gdi.h>

#include "core/Inspect.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/DeviceGeometry.h"
#include "ui/gdi/TextLayout.h"

#include <string>

namespace ce::ui::StaticControl {

LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (isInputMessage(message) && !IsWindowEnabled(hwnd)) return 0;
    if (handlePaintMessages(hwnd, message, wParam)) return 0;
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void registerClass() {
    registerControlClass(WC_STATIC, proc);
    inspect::registerDescriber(WC_STATIC, [](HWND hwnd, nlohmann::json& state) {
        DWORD type = styleOf(hwnd) & SS_TYPEMASK;
        state["align"] = type == SS_CENTER ? "center" : type == SS_RIGHT ? "right" : "left";
        UINT format = type == SS_LEFTNOWORDWRAP ? 0 : DT_WORDBREAK;
        if (type == SS_CENTER) format |= DT_CENTER;
        if (type == SS_RIGHT) format |= DT_RIGHT;
        std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
        RECT client{};
        GetClientRect(hwnd, &client);
        const TextLayout layout = layoutText(text, client, format);
        nlohmann::json lines = nlohmann::json::array();
        for (std::u16string_view line : layout.lines) lines.push_back(toUtf8(line));
        state["lines"] = std::move(lines);
        state["origin"] = {layout.origin.x, layout.origin.y};
        state["lineHeight"] = kLineHeight;
    });
}

} // namespace ce::ui::StaticControl
