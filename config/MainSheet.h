// The configuration program's only top-level window: a full-screen property sheet with the Keycaps and
// D-pad pages and a softkey menu bar. It owns what the program edits — the key layout with the name of
// its file, and the settings — loads both when it is built and tells the service about them.
#pragma once

#include "config/DpadPage.h"
#include "config/KeycapsPage.h"
#include "shared/CurrentLayout.h"
#include "shared/KeyLayout.h"
#include "shared/SettingsFile.h"

#include <ce/menus.h>
#include <ce/propsheet.h>
#include <ce/types.h>
#include <ce/windows.h>

#include <optional>
#include <vector>

namespace tapvane::config {

inline constexpr DWORD kMainSheetFlags = PSH_USECALLBACK | PSH_MAXIMIZE; // 0x2100
inline constexpr int kSheetVersion = 524;
inline constexpr std::u16string_view kMainSheetTitle = u"Tapvane Lite";

class MainSheet {
public:
    // Loads the current layout and the settings, tells the service, brings the start-up shortcut in step
    // and makes the page handles. `service` carries the commands to the service.
    MainSheet(HINSTANCE instance, CommandSender& service);
    ~MainSheet();
    MainSheet(const MainSheet&) = delete;
    MainSheet& operator=(const MainSheet&) = delete;

    // Runs the sheet modally, without a parent, until its window is gone.
    INT_PTR run();

    HWND window() const { return window_; }
    HINSTANCE instance() const { return header_.hInstance; }
    KeyLayout& layout() { return layout_; }
    CurrentLayout& currentLayout() { return currentLayout_; }
    Settings& settings() { return settings_; }
    CommandSender& service() { return service_; }
    // The "Keymap Files" submenu while the "Menu" popup is open, else null.
    HMENU keymapFilesMenu() const { return keymapFilesMenu_; }

    // The page save protocol: writes the record (or record and list) and tells the service; a failure has
    // been reported. Settings that could not be read at start are read again first and the pages then show
    // the values stored.
    bool save(bool withList);
    // Settings that could not be read at start are tried again each time a page comes to the front; once
    // they read, the pages show them, the service has them and the start-up shortcut follows them.
    void readUnreadSettings();
    // The left softkey names what pressing it does: "Deactivate" while the service changes keys.
    void UpdateActivateSoftkey();
    LRESULT ToggleActive();

private:
    static int sheetCallback(HWND hwnd, UINT code, LPARAM lParam);
    static LRESULT sheetWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void attach(HWND sheet);
    void initialise();
    LRESULT onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The sheet's own commands (answered 0); false for those the property sheet handles.
    bool onCommand(UINT id);
    void exit();

    // The editor and the layout files menu plug in here.
    // "Edit Key-Mapping...": the key list of the current layout.
    void onEditKeyMapping();
    // A layout file item of "Keymap Files" (IDM_KEYMAP_FILE_FIRST to IDM_KEYMAP_FILE_LAST).
    void onKeymapFile(UINT id);
    // Rebuilds "Keymap Files" each time the "Menu" popup opens.
    void rebuildKeymapFilesMenu(HMENU submenu);

    void showStoredSettings();
    // The start-up shortcut follows the stored "Enable on Reset": made or deleted after a save that stored
    // a new value, or `always` (at start and once settings read late have been read).
    void syncShortcut(bool always);

    // In the order of construction.
    PROPSHEETHEADERW header_{};
    KeyLayout layout_;
    RegistryLayoutNameStore layoutNames_;
    CommandSender& service_;
    CurrentLayout currentLayout_;
    HMENU keymapFilesMenu_ = nullptr;
    Settings settings_;
    // The record the service was last sent, for the pages to go back to when a change is not stored.
    SettingsRecord inEffect_{};
    KeycapsPage keycaps_;
    DpadPage dpad_;
    HWND menuBar_ = nullptr;
    std::optional<bool> shortcutSynced_;

    std::vector<HPROPSHEETPAGE> pages_;
    HWND window_ = nullptr;
    WNDPROC sheetProcedure_ = nullptr;
};

} // namespace tapvane::config
