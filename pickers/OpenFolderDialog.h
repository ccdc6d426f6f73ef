// The open-folder dialog: a folder tree that fills itself level by level; Select builds the chosen
// folder's path (ending with a backslash) in front of the caller's result and ends the dialog with 1.
#pragma once

#include "pickers/PickerDialog.h"

namespace vela {

class OpenFolderDialog final : public PickerDialog {
public:
    OpenFolderDialog(const String& initialFolder, String& result);

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnInitDialog();
    LRESULT OnNotify(const NMHDR& header);
    void Select();

    String initialFolder_;
    String& result_;
};

} // namespace vela
