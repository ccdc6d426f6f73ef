#include "service/actionmenu/ActionMenu.h"

#include "service/actionmenu/MenuCommands.h"

#include <ce/keyboard.h>

namespace tapvane::service {

namespace {

// A popup menu is a window of this class while it is shown.
constexpr char16_t kMenuWindowClass[] = u"MNU";

constexpr BYTE VK_A = 0x41;
constexpr BYTE VK_C = 0x43;
constexpr BYTE VK_V = 0x56;
constexpr BYTE VK_X = 0x58;
constexpr BYTE VK_Z = 0x5A;

constexpr DpadDecision decide(bool swallow) {
    return swallow ? DpadDecision::Swallow : DpadDecision::Pass;
}

constexpr auto mode(CursorMode m) {
    return static_cast<std::uint16_t>(m);
}

} // namespace

ActionMenu::ActionMenu(Engine& engine, SettingsRecord& record, EnginePlatform& platform,
                       ActionMenuPlatform& menuPlatform)
    : engine_(engine), state_(engine.state()), emitter_(engine.emitter()), record_(record),
      platform_(platform), menuPlatform_(menuPlatform) {
    engine_.setDpadKeys(*this);
}

ActionMenu::~ActionMenu() {
    engine_.clearDpadKeys();
}

DpadState ActionMenu::dpadState(HWND focusWindow) {
    // 1.
    const UINT flags = engine_.selectionModifierFlags();
    if (flags == 0) return {};
    // 2. An open menu of any program takes the D-pad for itself.
    const HWND menuWindow = menuPlatform_.FindWindowW(kMenuWindowClass, nullptr);
    if (menuWindow != nullptr && menuPlatform_.IsWindowVisible(menuWindow)) return {};
    DpadState result;
    // 3.
    result.menuResult = record_.centreButton != 0 ? flags : 0;
    // 4. Within one window the first answer is kept.
    if (focusWindow != caretWindow_) {
        caretWindow_ = focusWindow;
        caretCached_ = menuPlatform_.queryCaretPosition(focusWindow);
    }
    // 5.
    result.selectResult = caretCached_ != 0 && record_.dpadSelection != 0 ? flags : 0;
    return result;
}

DpadDecision ActionMenu::dpadKeyDown(unsigned vk, HWND focusWindow, bool swallowKey) {
    switch (vk) {
    case VK_RETURN: {
        const DpadState dpad = dpadState(focusWindow);
        if (dpad.menuResult == 0 || record_.centreButton == 0) return DpadDecision::HandBack;
        menuPlatform_.PostMessageW(WM_SHOW_ACTION_MENU, reinterpret_cast<WPARAM>(focusWindow),
                                   static_cast<LPARAM>(dpad.selectResult));
        return DpadDecision::Swallow;
    }
    case VK_LEFT:
    case VK_RIGHT:
        if (dpadState(focusWindow).selectResult == 0) return DpadDecision::HandBack;
        if (liftsUsersControl(vk)) return arrowWithoutUsersControl(vk);
        return horizontalArrowDown(vk, swallowKey);
    case VK_UP:
    case VK_DOWN:
        if (dpadState(focusWindow).selectResult == 0) return DpadDecision::HandBack;
        if (liftsUsersControl(vk)) return arrowWithoutUsersControl(vk);
        return verticalArrowDown(vk, swallowKey);
    default:
        return DpadDecision::HandBack;
    }
}

DpadDecision ActionMenu::horizontalArrowDown(unsigned vk, bool swallowKey) {
    const std::uint16_t cursorMode = record_.cursorMode;
    bool began = false;
    // A modifier that the user holds (the selection modifier may be Shift or Control) already does its
    // part; injecting it would let it go at the arrow's release while the user still holds it.
    if (!state_.ctrlInjected && !engine_.userHolds(VK_CONTROL) &&
        (cursorMode == mode(CursorMode::Word) || cursorMode == mode(CursorMode::FastMoving))) {
        state_.ctrlInjected = true;
        emitter_.openBracket();
        emitter_.keyDown(VK_CONTROL);
        began = true;
    }
    if (!state_.shiftInjected && !engine_.userHolds(VK_SHIFT) &&
        (cursorMode == mode(CursorMode::Letter) || cursorMode == mode(CursorMode::Word))) {
        state_.shiftInjected = true;
        if (!began) {
            emitter_.openBracket();
            began = true;
        }
        emitter_.keyDown(VK_SHIFT);
    }
    // The modifiers of the mode are already down (auto-repeat): the real arrow goes through under them.
    if (!began) return decide(swallowKey);
    emitter_.keyDown(static_cast<BYTE>(vk));
    emitter_.closeBracket();
    return DpadDecision::Swallow;
}

bool ActionMenu::modeUsesShift() const {
    return record_.cursorMode == mode(CursorMode::Letter) || record_.cursorMode == mode(CursorMode::Word);
}

bool ActionMenu::liftsUsersControl(unsigned vk) {
    // Control as the selection modifier is down while the user selects; the modes that move without
    // Control must not get it.
    const bool horizontal = vk == VK_LEFT || vk == VK_RIGHT;
    const bool modeUsesControl =
        horizontal && (record_.cursorMode == mode(CursorMode::Word) ||
                       record_.cursorMode == mode(CursorMode::FastMoving));
    return !modeUsesControl && !state_.ctrlInjected && engine_.userHolds(VK_CONTROL);
}

DpadDecision ActionMenu::arrowWithoutUsersControl(unsigned vk) {
    // Every press, auto-repeats too, reaches the application between a release and a new press of the
    // user's Control, which is down again afterwards.
    emitter_.openBracket();
    emitter_.keyUp(VK_CONTROL);
    if (modeUsesShift() && !state_.shiftInjected && !engine_.userHolds(VK_SHIFT)) {
        state_.shiftInjected = true;
        emitter_.keyDown(VK_SHIFT);
    }
    emitter_.keyDown(static_cast<BYTE>(vk));
    emitter_.keyDown(VK_CONTROL);
    emitter_.closeBracket();
    return DpadDecision::Swallow;
}

DpadDecision ActionMenu::verticalArrowDown(unsigned vk, bool swallowKey) {
    if (state_.shiftInjected || engine_.userHolds(VK_SHIFT)) return decide(swallowKey);
    // Fast Moving leaves the vertical arrows alone.
    const std::uint16_t cursorMode = record_.cursorMode;
    if (cursorMode != mode(CursorMode::Letter) && cursorMode != mode(CursorMode::Word))
        return decide(swallowKey);
    state_.shiftInjected = true;
    emitter_.openBracket();
    emitter_.keyDown(VK_SHIFT);
    emitter_.keyDown(static_cast<BYTE>(vk));
    emitter_.closeBracket();
    return DpadDecision::Swallow;
}

DpadDecision ActionMenu::dpadKeyUp(unsigned vk, HWND focusWindow, bool swallowKey) {
    switch (vk) {
    case VK_RETURN:
        // The key-down opened the menu; its release belongs to it.
        if (dpadState(focusWindow).menuResult != 0 && record_.centreButton != 0) return DpadDecision::Swallow;
        return DpadDecision::HandBack;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (engine_.releaseInjectedModifiers()) return decide(swallowKey);
        return DpadDecision::HandBack;
    default:
        return DpadDecision::HandBack;
    }
}

void ActionMenu::ctrlChord(BYTE vk) {
    const bool holdsControl = state_.ctrlInjected;
    emitter_.openBracket();
    if (!holdsControl) emitter_.keyDown(VK_CONTROL);
    emitter_.keyDown(vk);
    emitter_.keyUp(vk);
    if (!holdsControl) emitter_.keyUp(VK_CONTROL);
    emitter_.closeBracket();
}

LRESULT ActionMenu::showActionMenu(HWND focusWindow, LPARAM caretFlag) {
    // 1. A request while one is handled is dropped.
    if (menuOpen_) return 0;
    menuOpen_ = true;
    const UINT command = trackMenu(focusWindow, caretFlag);
    runCommand(command, focusWindow);
    menuOpen_ = false;
    return 0;
}

UINT ActionMenu::trackMenu(HWND focusWindow, LPARAM caretFlag) {
    const HMENU menu = menuPlatform_.LoadMenuW(kActionMenuResource);
    if (menu == nullptr) return 0;
    HMENU popup = nullptr;
    int x = 0;
    int y = 0;
    UINT flags = 0;
    if (caretFlag != 0) {
        // 2. The full menu at the caret, with the current cursor mode marked.
        popup = menuPlatform_.GetSubMenu(menu, kFullPopup);
        const std::uint16_t cursorMode = record_.cursorMode;
        const UINT item = cursorMode == mode(CursorMode::Letter) ? IDM_LETTER_MODE
                          : cursorMode == mode(CursorMode::Word) ? IDM_WORD_MODE
                                                                 : IDM_FAST_MOVING_MODE;
        if (popup != nullptr) {
            menuPlatform_.CheckMenuRadioItem(popup, IDM_FAST_MOVING_MODE, IDM_WORD_MODE, item,
                                             kCheckByCommand);
        }
        const DWORD position = menuPlatform_.queryCaretPosition(focusWindow);
        x = static_cast<int>(position & 0xFFFF);
        y = static_cast<int>(position >> 16);
        flags = kTrackAtCaret;
    } else {
        // 3. The short menu centred on the focus window.
        popup = menuPlatform_.GetSubMenu(menu, kShortPopup);
        RECT rect{};
        menuPlatform_.GetWindowRect(focusWindow, &rect);
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
        flags = kTrackCentred;
    }
    // 4. While the menu is on screen the engine passes every key to it.
    UINT command = 0;
    if (popup != nullptr) {
        state_.menuTracking = true;
        command = static_cast<UINT>(menuPlatform_.TrackPopupMenuEx(popup, flags, x, y));
        state_.menuTracking = false;
    }
    menuPlatform_.DestroyMenu(menu);
    return command;
}

void ActionMenu::runCommand(UINT command, HWND focusWindow) {
    switch (command) {
    case IDM_COPY:
        ctrlChord(VK_C);
        break;
    case IDM_PASTE:
        ctrlChord(VK_V);
        break;
    case IDM_CUT:
        ctrlChord(VK_X);
        break;
    case IDM_DELETE:
        // Without a bracket: the engine sees the Delete like a typed key.
        emitter_.keyDown(VK_DELETE);
        emitter_.keyUp(VK_DELETE);
        break;
    case IDM_SELECT_ALL:
        platform_.SendMessageW(focusWindow, kEditSetSelection, 0, -1);
        ctrlChord(VK_A);
        break;
    case IDM_UNDO:
        ctrlChord(VK_Z);
        break;
    case IDM_FAST_MOVING_MODE:
        chooseCursorMode(CursorMode::FastMoving);
        break;
    case IDM_LETTER_MODE:
        chooseCursorMode(CursorMode::Letter);
        break;
    case IDM_WORD_MODE:
        chooseCursorMode(CursorMode::Word);
        break;
    default:
        break; // 0: the menu was dismissed
    }
}

void ActionMenu::chooseCursorMode(CursorMode chosen) {
    // The current mode is not written again.
    if (record_.cursorMode == mode(chosen)) return;
    record_.cursorMode = mode(chosen);
    menuPlatform_.saveRecord(record_);
}

} // namespace tapvane::service
