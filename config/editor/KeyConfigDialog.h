// "Key Config": edits one key of a layout — its key code and how it is written, a fake key sent instead of
// it, its shift and option codes each with their type, a string and a comment. The dialog is the service's
// capture window while it is open, answering every key event with 0 so that keys act normally; a capture
// started from it takes that role for its time and gives it back.
#pragma once

#include "config/editor/KeyEntry.h"
#include "shared/Commands.h"
#include "ui/FullScreenDialog.h"

namespace tapvane::editor {

class KeyConfigDialog final : public vela::FullScreenDialog {
public:
    // Edits `entry` in place: after OK (result 1) it holds the validated key; after Cancel (2) it is to be
    // ignored.
    KeyConfigDialog(HINSTANCE instance, KeyEntry& entry, CommandSender& service);

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onInitDialog();
    // False for a command the dialog leaves to the shared handling (Cancel, the shell's Cancel).
    bool onCommand(WORD id, WORD code);
    void onKeyTypeChanged();
    void onCodeTypeChanged(int typeList, int codeField, KeyCode& code);
    void onFakeClicked();
    void onInitMenuPopup(HMENU popup);
    void onOk();
    void onDestroy();
    // The character filter of the Key Code field: a Char key is the one character typed.
    bool filterKeyCodeChar(char16_t ch);
    static LRESULT keyCodeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool fakeChecked() const;
    CodeType keyType() const { return static_cast<CodeType>(entry_.keyType); }
    void fillTypeList(int typeList, CodeType type);

    KeyEntry& entry_;
    CommandSender& service_;
    HWND previousCaptureWindow_ = nullptr;
    HMENU predefinedCodes_ = nullptr;
};

} // namespace tapvane::editor
