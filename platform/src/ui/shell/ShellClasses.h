#pragma once

#include <ce/windows.h>

namespace ce::shell {

// The window classes of the shell's user interface.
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
