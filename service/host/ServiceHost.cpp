/*
 * Owns the layout, settings record and exception list, and changes them in place when a command
 * arrives. The engine is built on references to these members, so a new value counts from the next
 * event without being handed over. Commands come in through onCopyData, which checks each payload
 * before it touches any state.
 */
#include "service/host/ServiceHost.h"

#include "shared/Commands.h"
#include "shared/ServiceLayoutFile.h"
#include "shared/ServiceSettingsFile.h"
#include "shared/TextCase.h"

#include <array>

namespace tapvane::service {

// Members are built in declaration order: the data the engine refers to comes first, then the
// engine, then the menu that refers to the engine. Keep that order in the class.
ServiceHost::ServiceHost(EnginePlatform& platform, ActionMenuPlatform& menuPlatform,
                         std::u16string settingsPath, std::u16string configurationProgramPath)
    : platform_(platform), settingsPath_(std::move(settingsPath)),
      configurationProgramPath_(std::move(configurationProgramPath)),
      engine_(layout_, record_, exceptions_, platform),
      actionMenu_(engine_, record_, platform, menuPlatform) {}

void ServiceHost::loadLayout(std::u16string_view layoutPath) {
    (void)loadLayoutFile(layout_, layoutPath);
}

void ServiceHost::loadSettings() {
    loadSettingsFile(record_, exceptions_, settingsPath_);
}

// The engine remembers its verdict for the focused application, so after a successful reload that
// memory must go, or the old list would still apply there.
void ServiceHost::reloadExceptionList() {
    if (reloadExceptions(exceptions_, settingsPath_) == ExceptionsReload::Reloaded) engine_.forgetFocus();
}

LRESULT ServiceHost::onCopyData(WPARAM wParam, const COPYDATASTRUCT* data) {
    // This comes before the command is known, so even commands that use only wParam need a data
    // structure.
    if (data == nullptr) return 0;
    switch (data->dwData) {
    case CMD_LOAD_LAYOUT:
        // The path ends at its terminating zero; one that lacks it inside cbData is taken up to cbData.
        if (data->cbData != 0) loadLayout(loadLayoutPath(*data));
        return 0;
    case CMD_SET_SETTINGS:
        // A payload that is too short or null leaves the current record in force.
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
        HWND window = reinterpret_cast<HWND>(wParam);
        // A refusal answers 0, the same reply as when no capture window was set before.
        if (!mayCapture(window)) return 0;
        HWND previous = engine_.state().captureWindow;
        engine_.state().captureWindow = window;
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}

// Every key event goes to the capture window before anything else, so only the configuration program may
// name one; a request for another program's window changes nothing. Clearing the capture is always allowed.
bool ServiceHost::mayCapture(HWND window) {
    if (window == nullptr) return true;
    // Stays 0 if the window has no process to report, which the test below turns into a refusal.
    DWORD process = 0;
    platform_.GetWindowThreadProcessId(window, &process);
    if (process == 0) return false;
    std::array<WCHAR, kProcessPathCapacity> path{};
    const DWORD length =
        platform_.GetModuleFileNameW(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(process)),
                                     path.data(), static_cast<DWORD>(path.size()));
    // A length of 0 means no path could be read, so the request is refused without comparing.
    return length > 0 &&
           equalsIgnoringCase(std::u16string_view(path.data(), length), configurationProgramPath_);
}

LRESULT ServiceHost::onShowActionMenu(WPARAM focusWindow, LPARAM caretFlag) {
    return actionMenu_.showActionMenu(reinterpret_cast<HWND>(focusWindow), caretFlag);
}

} // namespace tapvane::service
