// Registering the shell's window classes, and what each shows to the state readers.
#include "ui/shell/ShellClasses.h"

#include "ui/shell/DialogWindow.h"
#include "ui/shell/Menu.h"
#include "ui/shell/MenuBarWindow.h"
#include "ui/shell/MessageBoxWindow.h"
#include "ui/shell/PopupMenuNavigator.h"
#include "ui/shell/PopupMenuTracking.h"
#include "ui/shell/PropertySheetWindow.h"
#include "ui/shell/ShellGeometry.h"
#include "ui/controls/Utf8.h"
#include "ui/gdi/Painting.h"
#include "ui/gdi/TextLayout.h"

#include "core/Inspect.h"
#include "kernel/Device.h"

#include <ce/dialogs.h>
#include <ce/gdi.h>
#include <ce/menubar.h>

#include <mutex>

namespace ce::shell {
namespace {

// Handles go into the JSON as plain numbers, so a null handle reads as 0.
std::uintptr_t handleValue(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Like the other describers here, it leaves the output untouched when the window has no state to
// show.
void describeDialog(HWND hwnd, nlohmann::json& out) {
    auto state = dialogState(hwnd);
    if (!state) return;
    // The value of run indexes this array, so the names must keep the order of its enumerators,
    // and a new enumerator needs a name here or the read goes past the end.
    static constexpr const char* runs[] = {"modeless", "modal", "page"};
    out["templateId"] = state->templateId;
    out["run"] = runs[static_cast<int>(state->run)];
    out["ended"] = state->ended;
    out["result"] = state->result;
    out["defaultId"] = state->defaultId;
    out["fullScreenFlags"] = state->fullScreenFlags;
    out["menuBar"] = handleValue(SHFindMenuBar(hwnd));
    // What the dialog procedure drew: its erased background and anything painted over it.
    out["displayList"] = ui::pictureOf(hwnd);
}

void describePopupMenu(HWND hwnd, nlohmann::json& out) {
    std::size_t level = 0;
    const PopupMenuTrack* track = popupMenuTrackOf(hwnd, &level);
    // The level is an index into the navigator's open levels; a window whose level is not among
    // them is left without fields rather than read out of range.
    if (!track || level >= track->navigator.levels().size()) return;
    const MenuLevel& shown = track->navigator.levels()[level];
    out["level"] = level;
    out["highlight"] = shown.highlight;
    nlohmann::json items = MenuTable::instance().describe(shown.menu);
    const std::vector<RECT> rows = popupMenuRows(shown.menu);
    for (std::size_t i = 0; i < items.size(); ++i) {
        nlohmann::json& item = items[i];
        // Readers learn only that a submenu exists: whatever the menu table put under this key is
        // replaced by true.
        if (item.contains("submenu")) item["submenu"] = true;
        // A zero from numberOfPosition means the item has no digit, and the key is then left out.
        if (const int number = numberOfPosition(shown.menu, static_cast<int>(i))) item["number"] = number;
        // Items and rows are matched by position, so both must list the menu in the same order,
        // separators included; an item without a row gets no rect.
        if (i < rows.size()) item["rect"] = {rows[i].left, rows[i].top, rows[i].right, rows[i].bottom};
    }
    out["items"] = std::move(items);
}

void describeMenuBar(HWND hwnd, nlohmann::json& out) {
    auto state = menuBarState(hwnd);
    if (!state) return;
    out["resourceId"] = state->model.resourceId;
    out["owner"] = handleValue(state->owner);
    nlohmann::json buttons = nlohmann::json::array();
    // Each softkey's button takes its half of the bar, the left one's first.
    const LONG half = SCREEN_WIDTH / 2;
    for (const MenuBarButton& b : state->model.buttons) {
        // The count of buttons already pushed gives the offset: 0 for the first, one half of the
        // screen width for the second.
        const LONG left = static_cast<LONG>(buttons.size()) * half;
        // A negative submenu index marks a plain command button, so 0 already counts as a popup.
        buttons.push_back({{"text", ui::toUtf8(b.text)}, {"id", b.idCommand}, {"enabled", b.enabled()},
                           {"popup", b.submenu >= 0}, {"rect", {left, 0, left + half, SOFTKEY_BAR_HEIGHT}}});
    }
    out["buttons"] = std::move(buttons);
}

void describePropertySheet(HWND hwnd, nlohmann::json& out) {
    // The shared pointer keeps the sheet's state alive until the description is finished, even if
    // the window drops its own reference meanwhile.
    auto state = sheetState(hwnd);
    if (!state) return;
    nlohmann::json tabs = nlohmann::json::array(), created = nlohmann::json::array();
    // Both arrays grow together, so created[i] tells whether the page under tabs[i] has its window
    // yet, and a current of 0 or more indexes either.
    for (const SheetPage& page : state->pages) {
        tabs.push_back(ui::toUtf8(page.title));
        created.push_back(page.window != nullptr);
    }
    out["tabs"] = std::move(tabs);
    out["created"] = std::move(created);
    out["current"] = state->current;
    out["tabStripHeight"] = TAB_STRIP_HEIGHT;
    out["title"] = ui::toUtf8(state->title);
    out["link"] = ui::toUtf8(state->link);
    out["version"] = state->version;
}

// Where a message box sets its text: below the caption bar, inside a margin, right of the icon (16
// pixels and a gap) when it has one, wrapped between words.
constexpr LONG MESSAGE_CAPTION_HEIGHT = 16;
// Applied left and right of the text and between the caption bar and the first line, but not at
// the bottom.
constexpr LONG MESSAGE_MARGIN = 4;
constexpr LONG MESSAGE_ICON_ROOM = 20;

void describeMessageBox(HWND hwnd, nlohmann::json& out) {
    auto box = messageBoxInfo(hwnd);
    if (!box) return;
    out["text"] = ui::toUtf8(box->text);
    RECT client{};
    GetClientRect(hwnd, &client);
    // Text starts at x = 4 without an icon and at x = 24 (4 + 20) with one.
    const LONG left = MESSAGE_MARGIN + (box->layout.icon == MessageBoxIcon::None ? 0 : MESSAGE_ICON_ROOM);
    // The top is 16 + 4 = 20; a client area 200 pixels wide would put the right edge at 196, and
    // that width decides where lines wrap.
    const RECT textRect{left, MESSAGE_CAPTION_HEIGHT + MESSAGE_MARGIN, client.right - MESSAGE_MARGIN, client.bottom};
    out["lines"] = ui::textLinesJson(box->text, textRect, DT_LEFT | DT_WORDBREAK);
    out["caption"] = ui::toUtf8(box->caption);
    out["type"] = box->type;
    out["icon"] = std::string(messageBoxIconName(box->layout.icon));
    nlohmann::json buttons = nlohmann::json::array();
    // The box keeps only button ids; each caption is looked up from its id, in the layout's order.
    for (int id : box->layout.buttons) buttons.push_back({{"id", id}, {"text", ui::toUtf8(messageBoxButtonText(id))}});
    out["buttons"] = std::move(buttons);
    out["highlight"] = box->highlight;
}

// Registers a class only if the name is not known yet, which lets registerShellClasses run any
// number of times; an existing class keeps its procedure and extra bytes.
void ensureClass(const char16_t* name, WNDPROC proc, int extra) {
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, name, &existing)) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// Every boot registers the classes before any program runs.
[[maybe_unused]] const bool registeredAtBoot = (kernel::addBootStep(registerShellClasses), true);

} // namespace

// Describers are tied to class names and registered once, while the classes are checked on every
// call because they can disappear between calls.
void registerShellClasses() {
    static std::once_flag describers;
    std::call_once(describers, [] {
        inspect::registerDescriber(DIALOG_CLASS, describeDialog);
        inspect::registerDescriber(POPUP_MENU_CLASS, describePopupMenu);
        inspect::registerDescriber(MENU_BAR_CLASS, describeMenuBar);
        inspect::registerDescriber(PROPERTY_SHEET_CLASS, describePropertySheet);
        inspect::registerDescriber(MESSAGE_BOX_CLASS, describeMessageBox);
    });
    // Dialogs and property sheets reserve DLGWINDOWEXTRA bytes per window, the room that the DWL_
    // window values of a dialog need; the other classes ask for none.
    ensureClass(DIALOG_CLASS, dialogWindowProc, DLGWINDOWEXTRA);
    ensureClass(POPUP_MENU_CLASS, popupMenuWindowProc, 0);
    ensureClass(MENU_BAR_CLASS, menuBarWindowProc, 0);
    ensureClass(PROPERTY_SHEET_CLASS, propertySheetWindowProc, DLGWINDOWEXTRA);
    ensureClass(MESSAGE_BOX_CLASS, messageBoxWindowProc, 0);
}

} // namespace ce::shell
