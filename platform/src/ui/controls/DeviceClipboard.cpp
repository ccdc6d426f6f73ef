/*
 * Moves an edit field's text to and from the system clipboard. Both methods open the clipboard for
 * the owner window and close it before they return, since no other window can open it meanwhile.
 */
#include "ui/controls/DeviceClipboard.h"

#include <ce/clipboard.h>
#include <ce/memory.h>

#include <algorithm>

namespace ce::ui {

std::optional<std::u16string> DeviceClipboard::text() {
    if (!OpenClipboard(owner_)) return std::nullopt;
    std::optional<std::u16string> out;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        // Read no further than the block, whether or not its text is terminated.
        std::size_t units = LocalSize(block) / sizeof(WCHAR);
        const auto* text = static_cast<const WCHAR*>(block);
        out = std::u16string(text, std::find(text, text + units, u'\0'));
    }
    CloseClipboard();
    return out;
}

bool DeviceClipboard::setText(std::u16string_view text) {
    if (!OpenClipboard(owner_)) return false;
    bool ok = false;
    if (EmptyClipboard()) {
        HLOCAL block = LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR));
        if (block) {
            auto* units = static_cast<WCHAR*>(block);
            std::copy(text.begin(), text.end(), units);
            units[text.size()] = 0;
            ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
            // After a successful SetClipboardData the system owns the block; only a refused one is
            // still ours to free.
            if (!ok) LocalFree(block);
        }
    }
    CloseClipboard();
    return ok;
}

} // namespace ce::ui
