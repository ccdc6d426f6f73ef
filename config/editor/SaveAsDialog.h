// "Save as": asks for the name under which the key list saves its layout in the layout folder, and gives
// it the extension ".lay" when it lacks it.
#pragma once

#include "ui/FullScreenDialog.h"

#include <string>

namespace tapvane::editor {

class SaveAsDialog final : public vela::FullScreenDialog {
public:
    // `fileName` is emptied now and holds the final name after OK; it stays empty after Cancel.
    SaveAsDialog(HINSTANCE instance, std::u16string& fileName);

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onInitDialog();
    void onOk();

    std::u16string& fileName_;
};

} // namespace tapvane::editor
