#pragma once

#include <ce/types.h>

#include "ui/controls/EditBuffer.h"

namespace ce::ui {

// The device clipboard's text, for an edit field: copying empties the clipboard and puts one
// CF_UNICODETEXT block on it, owned by the field's window.
class DeviceClipboard : public TextClipboard {
public:
    explicit DeviceClipboard(HWND owner) : owner_(owner) {}
    std::optional<std::u16string> text() override;
    bool setText(std::u16string_view text) override;

private:
    HWND owner_;
};

} // namespace ce::ui
