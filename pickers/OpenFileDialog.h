// The open-file dialog: the current folder's contents in an owner-data list (Name, Size, Type, Last
// Modified) that asks only for the rows it shows, a history of ten folders in an editable combo with "Go",
// and a folder tree that drops down over the list from the owner-drawn "Folder:" button. Select appends
// the chosen entry's full path to the caller's array and ends the dialog with the number appended.
#pragma once

#include "pickers/FileEntries.h"
#include "pickers/PickerDialog.h"
#include "ui/StringArray.h"

#include <ce/gdi.h>

#include <optional>

namespace vela {

class OpenFileDialog final : public PickerDialog {
public:
    // A null filter lists every file; a null initial folder starts at the root folder.
    OpenFileDialog(const char16_t* filter, const char16_t* initialFolder, StringArray& result);

    // Makes a folder current and lists it (the list then asks for the rows it shows).
    void ShowFolder(std::u16string_view path);

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnInitDialog();
    std::optional<LRESULT> OnCommand(WORD id, WORD code);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnListNotify(const NMHDR& header);
    LRESULT OnTreeNotify(const NMHDR& header);
    void OnRowDisplay(NMLVDISPINFOW& request);
    void OnColumnClick(int column);
    void Activate(int row);
    void Select();
    void ToggleFolderTree();
    void ChooseTreeFolder();
    void Go();
    void DrawFolderButton(const DRAWITEMSTRUCT& draw);

    // Asks the shell for an entry's icon and type name, once per entry.
    void Describe(FileEntry& entry);
    void RememberFolder(const String& path);
    void ListFolder(const String& path, int folderIcon);
    bool TreeShown() const;
    // The control that had the focus when the tree dropped, or the list when it is gone.
    HWND FocusBeforeTree() const;

    std::optional<std::u16string> filter_;
    String initialFolder_;
    StringArray& result_;
    String currentFolder_;
    FileEntries entries_;
    int sortState_ = SORT_NONE;
    HWND focusBeforeTree_ = nullptr;
};

} // namespace vela
