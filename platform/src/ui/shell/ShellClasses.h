#pragma once

#include <ce/windows.h>

namespace ce::shell {

// The window classes of the shell's user interface.
//
// The state each class describes (ce::inspect), for tests and the emulator's page:
//   "Dialog"        templateId, run ("modal" | "modeless" | "page"), ended, result, defaultId,
//                   fullScreenFlags (SHIDIF_*), menuBar (the handle of its menu bar, 0 for none)
//   "MNU"           level (0 for the top popup), highlight (the highlighted item's position; -1 only for
//                   a menu without items), items: [{text, id, grayed, checked, radio, submenu (bool),
//                   number (1 to 9, the digit that picks it; absent past the ninth), rect} or
//                   {separator: true, rect}]; each rect is [left, top, right, bottom] of the item's row in
//                   window pixels, inside the window's one-pixel border, so that the rows fill the window
//                   exactly
//   "MenuBar"       resourceId, owner, buttons: [{text, id, enabled, popup (bool), rect (the button's half
//                   of the bar, in the bar's client pixels)}] left softkey first
//   "PropertySheet" tabs: [caption ...], current (-1: none), created: [bool ...], title, link, version
//   "MessageBox"    text, caption, type, icon ("none" | "error" | "question" | "warning" | "information"),
//                   buttons: [{id, text}], highlight
//   The window tree gives each window's title (a dialog's or a message box's caption, the sheet's title),
//   rect, visibility, focus and foreground besides these fields.
inline constexpr char16_t DIALOG_CLASS[] = u"Dialog";
inline constexpr char16_t POPUP_MENU_CLASS[] = u"MNU";
inline constexpr char16_t MENU_BAR_CLASS[] = u"MenuBar";
inline constexpr char16_t PROPERTY_SHEET_CLASS[] = u"PropertySheet";
inline constexpr char16_t MESSAGE_BOX_CLASS[] = u"MessageBox";

// Registers the shell's window classes and their state describers. The device calls it at boot; every
// call that builds one of these windows calls it again, since a class goes when the process that
// registered it ends.
void registerShellClasses();

} // namespace ce::shell
