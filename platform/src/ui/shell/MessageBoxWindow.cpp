// The message box: a modal window with its text, caption, icon and buttons on the softkeys.
#include "ui/shell/MessageBoxWindow.h"

#include "ui/shell/ModalLoop.h"
#include "ui/shell/ShellClasses.h"
#include "ui/shell/ShellGeometry.h"
#include "ui/shell/WindowStates.h"

#include <ce/errors.h>
#include <ce/keyboard.h>
#include <ce/msgbox.h>

#include <mutex>

namespace ce::shell {
namespace {

std::mutex mutex;
MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}
WindowStates<MessageBoxInfo> boxes;

// The answer a key gives, if any: softkeys press their buttons, Action the highlighted one, Back cancels
// where the box can be cancelled; Up and Down only move the highlight.
std::optional<int> answerKey(MessageBoxInfo& box, UINT vk) {
    const auto& buttons = box.layout.buttons;
    switch (vk) {
    case VK_TSOFT1: return buttons[0];
    case VK_TSOFT2: return buttons.size() > 1 ? std::optional<int>(buttons[1]) : std::nullopt;
    case VK_RETURN: return buttons[box.highlight];
    case VK_ESCAPE: return box.layout.backResult;
    case VK_DOWN: box.highlight = (box.highlight + 1) % buttons.size(); return std::nullopt;
    case VK_UP: box.highlight = (box.highlight + buttons.size() - 1) % buttons.size(); return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

void setMessageBoxHook(MessageBoxHook h) {
    std::lock_guard lock(mutex);
    hook() = std::move(h);
}

std::shared_ptr<MessageBoxInfo> messageBoxInfo(HWND box) { return boxes.find(box); }

LRESULT messageBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) boxes.erase(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace ce::shell

using namespace ce::shell;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    registerShellClasses();
    auto box = std::make_shared<MessageBoxInfo>();
    box->owner = owner ? topLevelOf(owner) : nullptr;
    box->text = text ? text : u"";
    box->caption = caption ? caption : u"Error";
    box->type = type;
    box->layout = layoutMessageBox(type);
    box->highlight = box->layout.defaultIndex;

    const SavedFocus before = SavedFocus::take();
    HWND window = CreateWindowExW(WS_EX_TOPMOST, MESSAGE_BOX_CLASS, box->caption.c_str(), WS_POPUP, CLIENT_AREA.left,
                                  CLIENT_AREA.top, width(CLIENT_AREA), height(CLIENT_AREA), box->owner, nullptr,
                                  nullptr, nullptr);
    if (!window) return 0;
    box->window = window;
    boxes.put(window, box);
    const bool disableOwner = box->owner && IsWindowEnabled(box->owner);
    if (disableOwner) EnableWindow(box->owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);

    MessageBoxHook answering;
    {
        std::lock_guard lock(mutex);
        answering = hook();
    }
    std::optional<int> answer = answering ? answering(*box) : std::nullopt;
    if (!answer) {
        runModalLoop(
            window, [&] { return answer.has_value(); },
            [&](MSG& msg) {
                if (msg.hwnd != window) return false;
                if (msg.message == WM_KEYDOWN) answer = answerKey(*box, static_cast<UINT>(msg.wParam));
                return msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
            });
    }
    if (disableOwner) EnableWindow(box->owner, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    before.restore();
    // A box closed from outside (its window destroyed, the thread told to quit) answers as Back would,
    // or with its first button when it cannot be cancelled.
    return answer.value_or(box->layout.backResult.value_or(box->layout.buttons[0]));
}
