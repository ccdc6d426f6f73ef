// The D-pad under the selection modifier (selection by letter, by word, fast moving) and the action menu of
// its centre button. The engine calls it for Enter and the arrows; the service window for the menu message.
#pragma once

#include "service/actionmenu/ActionMenuPlatform.h"
#include "service/engine/DpadKeys.h"
#include "service/engine/Engine.h"
#include "service/engine/EnginePlatform.h"
#include "shared/SettingsRecord.h"

#include <ce/types.h>

namespace tapvane::service {

struct DpadState {
    UINT selectResult = 0; // the masked modifier flags when the arrows select, else 0
    UINT menuResult = 0;   // the masked modifier flags when Enter opens the menu, else 0
};

class ActionMenu final : public DpadKeys {
public:
    // The record is the host's; the menu changes its cursorMode and saves it.
    // It takes over the engine's D-pad calls for its lifetime.
    ActionMenu(Engine& engine, SettingsRecord& record, EnginePlatform& platform,
               ActionMenuPlatform& menuPlatform);
    ~ActionMenu() override;
    ActionMenu(const ActionMenu&) = delete;
    ActionMenu& operator=(const ActionMenu&) = delete;

    DpadState dpadState(HWND focusWindow);
    DpadDecision dpadKeyDown(unsigned vk, HWND focusWindow, bool swallowKey) override;
    DpadDecision dpadKeyUp(unsigned vk, HWND focusWindow, bool swallowKey) override;
    // Control+vk in one bracket; a Control the engine already holds is left as it is.
    void ctrlChord(BYTE vk);
    // The handler of WM_SHOW_ACTION_MENU.
    LRESULT showActionMenu(HWND focusWindow, LPARAM caretFlag);

    HWND caretWindow() const { return caretWindow_; }
    DWORD caretCached() const { return caretCached_; }
    bool menuOpen() const { return menuOpen_; }

private:
    DpadDecision horizontalArrowDown(unsigned vk, bool swallowKey);
    DpadDecision verticalArrowDown(unsigned vk, bool swallowKey);
    bool modeUsesShift() const;
    bool liftsUsersControl(unsigned vk);
    DpadDecision arrowWithoutUsersControl(unsigned vk);
    UINT trackMenu(HWND focusWindow, LPARAM caretFlag);
    void runCommand(UINT command, HWND focusWindow);
    void chooseCursorMode(CursorMode mode);

    Engine& engine_;
    EngineState& state_;
    Emitter& emitter_;
    SettingsRecord& record_;
    EnginePlatform& platform_;
    ActionMenuPlatform& menuPlatform_;
    HWND caretWindow_ = nullptr; // the window whose caret was queried last
    DWORD caretCached_ = 0;      // its answer; 0 = no caret
    bool menuOpen_ = false;      // a menu request is being handled
};

} // namespace tapvane::service
