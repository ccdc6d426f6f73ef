// What the service holds while it runs — the layout in force, the settings record, the exception list, the
// engine and the action menu — and its handling of hook events, timers, commands and the menu request.
// It reaches the device only through the two narrow platform interfaces, so it runs against doubles too.
#pragma once

#include "service/actionmenu/ActionMenu.h"
#include "service/actionmenu/ActionMenuPlatform.h"
#include "service/engine/Engine.h"
#include "service/engine/EnginePlatform.h"
#include "shared/ServiceExceptionList.h"
#include "shared/ServiceKeyLayout.h"
#include "shared/SettingsRecord.h"

#include <ce/keyboard.h>
#include <ce/messages.h>
#include <ce/types.h>

#include <string>
#include <string_view>

namespace tapvane::service {

class ServiceHost {
public:
    // `settingsPath` is the settings file beside the service's executable, `configurationProgramPath` the
    // executable whose windows may take the key events (TapvaneLite.exe in the same folder).
    ServiceHost(EnginePlatform& platform, ActionMenuPlatform& menuPlatform, std::u16string settingsPath,
                std::u16string configurationProgramPath);
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    // Start-up: the current layout, then the settings file. A missing file is no error.
    void loadLayout(std::u16string_view layoutPath);
    void loadSettings();

    // A low-level keyboard event: true swallows it.
    bool onKeyEvent(UINT message, const KBDLLHOOKSTRUCT& event) { return engine_.onKeyEvent(message, event); }
    void onTimer(UINT_PTR id) { engine_.onTimer(id); }
    // A copy-data command of the configuration program; answers the command's reply.
    LRESULT onCopyData(WPARAM wParam, const COPYDATASTRUCT* data);
    LRESULT onShowActionMenu(WPARAM focusWindow, LPARAM caretFlag);
    // The service window is going away: let go of every key the engine still holds down.
    void onDestroy() { engine_.releaseHeldKeys(); }

    const ServiceKeyLayout& layout() const { return layout_; }
    const SettingsRecord& record() const { return record_; }
    const ServiceExceptionList& exceptions() const { return exceptions_; }
    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }

private:
    void reloadExceptionList();
    bool mayCapture(HWND window);

    EnginePlatform& platform_;
    std::u16string settingsPath_;
    std::u16string configurationProgramPath_;
    ServiceKeyLayout layout_;
    SettingsRecord record_; // all zero, so disabled, until the file is read or a record arrives
    ServiceExceptionList exceptions_;
    Engine engine_;
    ActionMenu actionMenu_;
};

} // namespace tapvane::service
