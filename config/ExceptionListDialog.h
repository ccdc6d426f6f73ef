// The exception list: the applications in which the service leaves the keyboard alone, one row each with
// its name, its path, its small icon and a check box. New ones come from the picker library's programs
// picker; the stored list (name, path, name, path ...) changes only when the user leaves with OK.
#pragma once

#include "pickers/PickerLibrary.h"
#include "ui/FullScreenDialog.h"
#include "ui/StringArray.h"

#include <optional>
#include <string>

namespace tapvane::config {

class ExceptionListDialog final : public vela::FullScreenDialog {
public:
    // Works on `exceptions` (the settings' flat list); `pickPrograms` is the library's ordinal 5.
    ExceptionListDialog(HINSTANCE instance, vela::StringArray& exceptions, vela::PickProgramsProc pickPrograms);

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnInitDialog();
    std::optional<LRESULT> OnCommand(WORD id);
    void AddNew();
    void RemoveAll();
    void RemoveSelections();
    void StoreRows();

    // Adds one row at the top, unless IsAcceptableException refuses the path.
    void AddExceptionRow(std::u16string_view name, std::u16string_view path);
    // Never the configuration program itself, never a path listed already (letter case aside).
    bool IsAcceptableException(std::u16string_view path);
    std::u16string RowText(int row, int column) const;
    HWND list() const;

    vela::StringArray& exceptions_;
    vela::PickProgramsProc pickPrograms_;
};

} // namespace tapvane::config
