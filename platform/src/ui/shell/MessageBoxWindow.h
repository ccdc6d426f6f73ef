#pragma once

#include "ui/shell/MessageBoxLayout.h"

#include <ce/windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ce::shell {

// A message box as it is shown.
struct MessageBoxInfo {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    MessageBoxLayout layout;
    std::size_t highlight = 0; // the button Action presses
};

// Tests and the headless simulator answer message boxes through this hook: it sees each box once it is
// on screen and may pick the answer at once; without an answer the box waits for its keys (the softkeys
// press the first and second button, Up and Down move the highlight, Action presses it, Back cancels).
using MessageBoxHook = std::function<std::optional<int>(const MessageBoxInfo&)>;
void setMessageBoxHook(MessageBoxHook hook);

std::shared_ptr<MessageBoxInfo> messageBoxInfo(HWND box);
LRESULT messageBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace ce::shell
