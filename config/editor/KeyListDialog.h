// "Key List": every key the layout defines, one row per key and set, and the layout's shift key. The dialog
// works on a copy of the layout; OK hands the copy back, Cancel drops every change.
#pragma once

#include "config/editor/KeyEntry.h"
#include "shared/Commands.h"
#include "shared/CurrentLayout.h"
#include "shared/KeyLayout.h"
#include "ui/FullScreenDialog.h"

#include <ce/commctrl.h>

#include <string>

namespace tapvane::editor {

class KeyListDialog final : public vela::FullScreenDialog {
public:
    // Copies the layout at once; OK (result 1) writes the copy back into it.
    KeyListDialog(HINSTANCE instance, KeyLayout& layout, CommandSender& service);

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onInitDialog();
    // False for a command the dialog leaves to the shared handling (Cancel, the shell's Cancel).
    bool onCommand(WORD id);
    std::optional<LRESULT> onNotify(const NMHDR& header);
    void onGetDispInfo(NMLVDISPINFOW& info) const;
    void onInitMenuPopup(HMENU popup);
    void onAddNew();
    void onEditRow(int row);
    void onDeleteSelected();
    void onSaveAs();
    void onOk();
    // The list's row count follows the working copy: one row per key defined in either set.
    void refreshRows();

    KeyLayout layout_;
    KeyLayout& source_;
    CommandSender& service_;
    HMENU predefinedCodes_ = nullptr;
};

// "Edit Key-Mapping..." of the main sheet: runs the key list on the main layout and, on OK, saves it to the
// current layout file and tells the service to load that file. A file that cannot be written is reported.
// A current file that did not read is reported before the list opens, and it, or a file of a later
// version, is written over only when the user answers Yes after OK; otherwise the edits stay in the main
// layout and nothing is written or sent.
void editKeyMapping(HINSTANCE instance, KeyLayout& layout, std::u16string_view currentLayoutName,
                    CommandSender& service, LayoutFileState& fileState);

} // namespace tapvane::editor
