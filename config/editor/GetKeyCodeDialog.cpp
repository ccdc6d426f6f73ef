#include "config/editor/GetKeyCodeDialog.h"

#include "config/editor/CaptureWindow.h"
#include "config/editor/ControlSubclass.h"
#include "config/editor/DialogSupport.h"
#include "config/editor/EditorResources.h"
#include "config/editor/KeyNames.h"

#include <ce/controls.h>
#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/windows.h>

namespace tapvane::editor {
namespace {

// The list of captured codes grows and shrinks with the dialog; nothing else moves.
constexpr vela::AnchorEntry kAnchors[] = {{vela::ANCHOR_END, 0, 0, 0}};
constexpr vela::ResizeEntry kResize[] = {{IDC_CAPTURED_CODES, vela::RESIZE_SIZE_X | vela::RESIZE_SIZE_Y},
                                         {vela::RESIZE_MARKER, vela::RESIZE_END}};

} // namespace

GetKeyCodeDialog::GetKeyCodeDialog(HINSTANCE instance, std::u16string& result, CommandSender& service)
    : FullScreenDialog(instance, IDD_GET_KEY_CODE), result_(result), service_(service) {
    result_.clear();
}

std::optional<LRESULT> GetKeyCodeDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog();
    case WM_COPYDATA:
        return onCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
        if (wParam != kEndOfCaptureTimer) return std::nullopt;
        onEndOfCapture();
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case vela::IDM_SHELL_DONE:
            onOk();
            return 0;
        case IDM_RETRY:
            onRetry();
            return 0;
        default:
            return std::nullopt;
        }
    case WM_DESTROY:
        onDestroy();
        return 0;
    default:
        return std::nullopt;
    }
}

LRESULT GetKeyCodeDialog::onInitDialog() {
    // 1. The soft-key bar without the input-panel button.
    menuBar_ = createSoftkeyBar(hwnd(), instance(), IDR_GET_KEY_CODE_MENUBAR, SHCMBF_HIDESIPBUTTON);
    InitFullScreen(kAnchors, kResize);
    removeModalFrame(hwnd());
    // 2. Enter in the list accepts the selected entry.
    listBox_ = GetDlgItem(hwnd(), IDC_CAPTURED_CODES);
    subclassControl(listBox_, &listBoxProc, this);
    // 3.
    startCapture();
    return TRUE;
}

LRESULT GetKeyCodeDialog::onCopyData(WPARAM message, const COPYDATASTRUCT* data) {
    // 1, 2. Only the service's key events, and only while this dialog is in front.
    if (data == nullptr || data->dwData != CMD_KEY_EVENT) return 0;
    if (GetForegroundWindow() != hwnd()) return 0;
    const std::optional<KBDLLHOOKSTRUCT> event = keyEventPayload(*data);
    if (!event) return 0;
    const std::size_t vk = event->vkCode & 0xFF;
    // A key pressed before the capture began, such as the Action that chose the menu item or the softkey
    // that pressed Retry, is released normally: swallowing its key-up would leave it held on the device.
    if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        if (!swallowedDowns_[vk]) return 0;
        swallowedDowns_[vk] = false;
        return 1;
    }
    // 3.
    if (message == WM_KEYDOWN) onKeyDown(event->vkCode);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) swallowedDowns_[vk] = true;
    // 4. Swallowed.
    return 1;
}

void GetKeyCodeDialog::onKeyDown(DWORD vk) {
    // The first key-down of a period starts the wait that ends it.
    if (state_ == State::CapturingNoKey) {
        SetTimer(hwnd(), kEndOfCaptureTimer, kCapturePeriodMs, nullptr);
        state_ = State::CapturingTimed;
    }
    const std::u16string text = hexCodeText(vk);
    if (SendMessageW(listBox_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(text.c_str())) != LB_ERR)
        return; // a code pressed again is neither added twice nor reselected
    const LRESULT index = SendMessageW(listBox_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return;
    SendMessageW(listBox_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(listBox_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void GetKeyCodeDialog::onEndOfCapture() {
    // Only a timed period ends; a tick left over from a period that Retry ended must not end the next.
    if (state_ != State::CapturingTimed) return;
    cancelEndOfCapture();
    stopCapture();
}

void GetKeyCodeDialog::onRetry() {
    // 1. A period that has begun is ended first, so that the previous capture window is registered again.
    if (state_ == State::CapturingTimed || state_ == State::Idle) {
        cancelEndOfCapture();
        stopCapture();
    }
    // 2, 3.
    SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
    startCapture();
}

void GetKeyCodeDialog::onOk() {
    const LRESULT selected = SendMessageW(listBox_, LB_GETCURSEL, 0, 0);
    if (selected < 0) {
        EndDialog(hwnd(), IDCANCEL);
        return;
    }
    const auto length = SendMessageW(listBox_, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
    std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
    SendMessageW(listBox_, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    result_ = text;
    EndDialog(hwnd(), IDOK);
}

void GetKeyCodeDialog::onDestroy() {
    // However the dialog ends, the previous capture window is registered again.
    cancelEndOfCapture();
    stopCapture();
    state_ = State::Closed;
}

void GetKeyCodeDialog::startCapture() {
    if (state_ == State::CapturingNoKey || state_ == State::CapturingTimed) return;
    previousCaptureWindow_ = setCaptureWindow(service_, hwnd());
    SendMessageW(menuBar_, TB_ENABLEBUTTON, IDM_RETRY, FALSE);
    state_ = State::CapturingNoKey;
}

void GetKeyCodeDialog::stopCapture() {
    if (state_ != State::CapturingNoKey && state_ != State::CapturingTimed) return;
    setCaptureWindow(service_, previousCaptureWindow_);
    state_ = State::Idle;
    SendMessageW(menuBar_, TB_ENABLEBUTTON, IDM_RETRY, TRUE);
}

void GetKeyCodeDialog::cancelEndOfCapture() {
    // The wait is pending exactly while a period is timed; timers repeat until killed.
    if (state_ == State::CapturingTimed) KillTimer(hwnd(), kEndOfCaptureTimer);
}

LRESULT GetKeyCodeDialog::listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<GetKeyCodeDialog*>(subclassData(hwnd));
    if (self != nullptr && message == WM_CHAR && wParam == VK_RETURN)
        PostMessageW(self->hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    return callPreviousProc(hwnd, message, wParam, lParam);
}

void getKeyCodeIntoFocusedField(HINSTANCE instance, CommandSender& service) {
    std::u16string code;
    GetKeyCodeDialog dialog(instance, code, service);
    dialog.Run(GetActiveWindow());
    if (!code.empty()) setFieldText(GetFocus(), code);
}

} // namespace tapvane::editor
