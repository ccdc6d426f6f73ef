// The programs picker: a tree of three groups, the programs the Start Menu reaches ("Installed
// Programs"), the programs that own a visible window ("Running Programs") and the ones picked from the
// file system with "Browse..." ("Other Programs"). Each choice goes back as a ProgramEntry: the display
// name, a NUL and the program's full path, in one string.
#pragma once

#include "pickers/PickerDialog.h"
#include "pickers/PickerResources.h"
#include "ui/StringArray.h"

namespace vela {

class ProgramsDialog final : public PickerDialog {
public:
    // multiSelect nonzero gives every program a check box and returns all the checked ones.
    ProgramsDialog(std::int32_t multiSelect, StringArray& result);

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Group {
        HTREEITEM item = nullptr;
        StringArray paths; // the full path of each program item, at its item data's index
    };

    LRESULT OnInitDialog();
    std::optional<LRESULT> OnCommand(WORD id);
    LRESULT OnNotify(const NMHDR& header);

    void FillInstalledPrograms();
    void ScanShortcutFolder(const std::u16string& folder);
    void FillRunningPrograms();
    void Browse();
    void Refresh();
    void Select();

    HTREEITEM AddGroup(const char16_t* text, int image);
    void AddProgramItem(Group& group, std::u16string_view name, const String& path, int image);
    void EmptyGroup(Group& group);
    Group* GroupOf(HTREEITEM item);
    bool AppendEntry(HTREEITEM item, const Group& group, LPARAM index);
    HWND tree() const;

    std::int32_t multiSelect_;
    StringArray& result_;
    Group installed_;
    Group running_;
    Group other_;
};

} // namespace vela
