#include "config/MainSheet.h"

#include "config/AppKey.h"
#include "config/ConfigResources.h"
#include "config/ServiceControl.h"
#include "config/editor/KeyListDialog.h"
#include "config/editor/KeymapFilesMenu.h"
#include "shared/FileFormats.h"
#include "ui/String.h"

#include <ce/dialogs.h>
#include <ce/menubar.h>
#include <ce/windows.h>

namespace tapvane::config {
namespace {

// The sheet being run: its callback is told nothing else that leads back to it.
MainSheet* runningSheet = nullptr;

constexpr std::u16string_view kActivateText = u"Activate";
constexpr std::u16string_view kDeactivateText = u"Deactivate";

} // namespace

MainSheet::MainSheet(HINSTANCE instance, CommandSender& service)
    : service_(service), currentLayout_(layout_, layoutNames_, service), keycaps_(*this), dpad_(*this) {
    header_.dwSize = sizeof(header_);
    header_.dwFlags = kMainSheetFlags;
    header_.hInstance = instance;
    header_.nStartPage = 0;
    header_.pfnCallback = &MainSheet::sheetCallback;

    // 1. The layout the registry names, loaded and sent to the service.
    currentLayout_.start();
    // 2. The settings, read (or made with their defaults) and sent, so that the service works with this
    // program's view from its start. Settings that could not be read are not sent: the service keeps
    // what it read itself, and the start-up shortcut stays as it is until the file reads.
    settings_.path = ProgramDirectory() + std::u16string(kSettingsFileName);
    if (loadSettings(settings_, service_, GetActiveWindow()) != SettingsLoad::Unreadable) {
        const auto bytes = encode(settings_.record);
        service_.sendCommand(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
        inEffect_ = settings_.record;
        // 3. The start-up shortcut in step with the stored setting.
        syncShortcut(true);
    }
    // 4. The page handles; a page the platform refuses is left out.
    for (SheetPage* page : {static_cast<SheetPage*>(&keycaps_), static_cast<SheetPage*>(&dpad_)})
        if (HPROPSHEETPAGE handle = page->createHandle(instance)) pages_.push_back(handle);
    header_.nPages = static_cast<UINT>(pages_.size());
    header_.phpage = pages_.data();
}

MainSheet::~MainSheet() {
    // The sheet destroys the handles it ran with; these are the ones it was never given.
    for (HPROPSHEETPAGE page : pages_) DestroyPropertySheetPage(page);
}

INT_PTR MainSheet::run() {
    runningSheet = this;
    const INT_PTR result = PropertySheetW(&header_);
    runningSheet = nullptr;
    pages_.clear();
    return result;
}

int MainSheet::sheetCallback(HWND hwnd, UINT code, LPARAM lParam) {
    (void)lParam; // the title and link buffers: the sheet has neither, so nothing is copied
    switch (code) {
    case PSCB_INITIALIZED:
        if (runningSheet != nullptr) runningSheet->attach(hwnd);
        return 0;
    case PSCB_GETVERSION: return kSheetVersion;
    default: return 0;
    }
}

void MainSheet::attach(HWND sheet) {
    window_ = sheet;
    SetWindowLongPtrW(sheet, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    sheetProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(sheet, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MainSheet::sheetWindowProc)));
    initialise();
}

void MainSheet::initialise() {
    // 1. The single-instance test of the next start finds this window.
    const vela::String handle = vela::String::format(
        u"%d", {static_cast<std::int64_t>(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(window_)))});
    const std::u16string valueName(kCurrMainWinValue);
    AppKeyWriteString(valueName.c_str(), handle.c_str());
    // 2. The title.
    const std::u16string title(kMainSheetTitle);
    SetWindowTextW(window_, title.c_str());
    // 3. The menu bar.
    SHMENUBARINFO bar{};
    bar.cbSize = SHMENUBARINFO_DEVICE_SIZE;
    bar.hwndParent = window_;
    bar.dwFlags = 0;
    bar.nToolBarId = IDR_MAIN_MENUBAR;
    bar.hInstRes = header_.hInstance;
    bar.clrBk = 0;
    if (SHCreateMenuBar(&bar)) menuBar_ = bar.hwndMB;
    // 4. The left softkey.
    UpdateActivateSoftkey();
}

LRESULT MainSheet::sheetWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* sheet = reinterpret_cast<MainSheet*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
    return sheet->onMessage(hwnd, message, wParam, lParam);
}

LRESULT MainSheet::onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (onCommand(LOWORD(wParam))) return 0;
        break;
    case WM_INITMENUPOPUP:
        // Only the "Menu" softkey's popup holds "Keymap Files".
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == IDR_MAIN_MENUBAR) {
            keymapFilesMenu_ = GetSubMenu(reinterpret_cast<HMENU>(wParam), kKeymapFilesPosition);
            if (keymapFilesMenu_ != nullptr) rebuildKeymapFilesMenu(keymapFilesMenu_);
        }
        break;
    case WM_HELP:
        ShowHelp();
        return 1;
    case WM_DESTROY: {
        const std::u16string valueName(kCurrMainWinValue);
        AppKeyDeleteValue(valueName.c_str());
        window_ = nullptr;
        menuBar_ = nullptr;
        break;
    }
    default:
        break;
    }
    return CallWindowProcW(sheetProcedure_, hwnd, message, wParam, lParam);
}

bool MainSheet::onCommand(UINT id) {
    switch (id) {
    case IDM_TOGGLE_ACTIVE: ToggleActive(); return true;
    case IDM_EDIT_KEY_MAPPING: onEditKeyMapping(); return true;
    case IDM_HELP: ShowHelp(); return true;
    case IDM_EXIT: exit(); return true;
    default:
        if (id >= IDM_KEYMAP_FILE_FIRST && id <= IDM_KEYMAP_FILE_LAST) {
            onKeymapFile(id);
            return true;
        }
        // "Close" (IDOK) among them: the property sheet's own.
        return false;
    }
}

void MainSheet::exit() {
    StopService();
    DestroyWindow(window_);
    PostQuitMessage(0);
}

void MainSheet::onEditKeyMapping() {
    editor::editKeyMapping(instance(), layout_, currentLayout_.name(), service_, currentLayout_.fileState());
}

void MainSheet::onKeymapFile(UINT id) {
    currentLayout_.selectLayout(editor::keymapFileName(keymapFilesMenu_, id));
}

void MainSheet::rebuildKeymapFilesMenu(HMENU submenu) {
    editor::rebuildKeymapMenu(submenu, currentLayout_.name());
}

void MainSheet::UpdateActivateSoftkey() {
    if (menuBar_ == nullptr) return;
    TBBUTTON button{};
    if (!SendMessageW(menuBar_, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button))) return;
    std::u16string text(settings_.record.enabled != 0 ? kDeactivateText : kActivateText);
    TBBUTTONINFOW info{};
    info.cbSize = TBBUTTONINFO_DEVICE_SIZE;
    info.dwMask = TBIF_TEXT;
    info.pszText = text.data();
    SendMessageW(menuBar_, TB_SETBUTTONINFO, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(&info));
}

LRESULT MainSheet::ToggleActive() {
    settings_.record.enabled = settings_.record.enabled == 0 ? 1 : 0;
    UpdateActivateSoftkey();
    save(false);
    return 0;
}

bool MainSheet::save(bool withList) {
    const bool wasUnread = settings_.unread;
    const bool saved = saveSettings(settings_, withList, service_, GetActiveWindow());
    if (wasUnread && !settings_.unread) {
        showStoredSettings();
    } else if (saved) {
        syncShortcut(false);
    } else if (settings_.laterVersion != 0) {
        // The later version's file was not written over, so the service has not had the change either:
        // the pages go back to the settings in effect.
        settings_.record = inEffect_;
        keycaps_.refresh();
        dpad_.refresh();
        UpdateActivateSoftkey();
    }
    if (saved) inEffect_ = settings_.record;
    return saved;
}

void MainSheet::readUnreadSettings() {
    if (tapvane::readUnreadSettings(settings_, service_, GetActiveWindow())) showStoredSettings();
}

void MainSheet::showStoredSettings() {
    inEffect_ = settings_.record;
    keycaps_.refresh();
    dpad_.refresh();
    UpdateActivateSoftkey();
    syncShortcut(true);
}

void MainSheet::syncShortcut(bool always) {
    const bool enabled = settings_.record.enableOnReset != 0;
    if (!always && shortcutSynced_ && *shortcutSynced_ == enabled) return;
    SyncStartupShortcut(enabled);
    shortcutSynced_ = enabled;
}

} // namespace tapvane::config
