#include "service/host/ServiceHost.h"

#include "shared/Commands.h"
#include "shared/ServiceLayoutFile.h"
#include "shared/ServiceSettingsFile.h"

namespace tapvane::service {

ServiceHost::ServiceHost(EnginePlatform& platform, ActionMenuPlatform& menuPlatform,
                         std::u16string settingsPath)
    : settingsPath_(std::move(settingsPath)), engine_(layout_, record_, exceptions_, platform),
      actionMenu_(engine_, record_, platform, menuPlatform) {}

void ServiceHost::loadLayout(std::u16string_view layoutPath) {
    (void)loadLayoutFile(layout_, layoutPath);
}

void ServiceHost::loadSettings() {
    loadSettingsFile(record_, exceptions_, settingsPath_);
}

void ServiceHost::reloadExceptionList() {
    if (reloadExceptions(exceptions_, settingsPath_) == ExceptionsReload::Reloaded) engine_.forgetFocus();
}

LRESULT ServiceHost::onCopyData(WPARAM wParam, const COPYDATASTRUCT* data) {
    if (data == nullptr) return 0;
    switch (data->dwData) {
    case CMD_LOAD_LAYOUT:
        // The path ends at its terminating zero; one that lacks it inside cbData is taken up to cbData.
        if (data->cbData != 0) loadLayout(loadLayoutPath(*data));
        return 0;
    case CMD_SET_SETTINGS:
        if (data->cbData >= kSettingsPayloadSize && data->lpData != nullptr) {
            std::span<const std::uint8_t, kSettingsRecordSize> bytes(
                static_cast<const std::uint8_t*>(data->lpData), kSettingsRecordSize);
            record_ = decode(bytes);
        }
        return 0;
    case CMD_RELOAD_EXCEPTIONS:
        if (wParam == kReloadExceptionsArgument) reloadExceptionList();
        return 0;
    case CMD_SET_CAPTURE_WINDOW: {
        HWND previous = engine_.state().captureWindow;
        engine_.state().captureWindow = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}

LRESULT ServiceHost::onShowActionMenu(WPARAM focusWindow, LPARAM caretFlag) {
    return actionMenu_.showActionMenu(reinterpret_cast<HWND>(focusWindow), caretFlag);
}

} // namespace tapvane::service
