// "Get key code": the user presses a key and the dialog lists its virtual-key code. While a capture runs the
// dialog is the service's capture window: every key is recorded once and swallowed, until 1500 ms after
// the first key-down; then the keys act normally again and "Retry" starts a new capture.
#pragma once

#include "shared/Commands.h"
#include "ui/FullScreenDialog.h"

#include <bitset>
#include <string>

namespace tapvane::editor {

inline constexpr UINT kCapturePeriodMs = 1500;
inline constexpr UINT_PTR kEndOfCaptureTimer = 1;

class GetKeyCodeDialog final : public vela::FullScreenDialog {
public:
    enum class State { CapturingNoKey, CapturingTimed, Idle, Closed };

    // `result` receives the chosen entry's text on OK and stays empty otherwise.
    GetKeyCodeDialog(HINSTANCE instance, std::u16string& result, CommandSender& service);

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onInitDialog();
    LRESULT onCopyData(WPARAM message, const COPYDATASTRUCT* data);
    void onKeyDown(DWORD vk);
    void onEndOfCapture();
    void onRetry();
    void onOk();
    void onDestroy();
    void startCapture();
    void stopCapture();
    // The one-shot wait that ends a capture period; it never outlives the dialog.
    void cancelEndOfCapture();
    static LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::u16string& result_;
    CommandSender& service_;
    State state_ = State::Idle;
    HWND previousCaptureWindow_ = nullptr;
    HWND listBox_ = nullptr;
    HWND menuBar_ = nullptr;
    // The keys whose key-down the capture swallowed and whose key-up it swallows too.
    std::bitset<256> swallowedDowns_;
};

// Runs the capture from the dialog with the focus and, when a code was chosen, puts it into the focused
// field, which is where the menu that started it was opened.
void getKeyCodeIntoFocusedField(HINSTANCE instance, CommandSender& service);

} // namespace tapvane::editor
