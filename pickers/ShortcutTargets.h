// What a Start Menu shortcut starts: the program path behind its command line, through the shell's
// application table for targets that begin with a colon.
#pragma once

#include "ui/String.h"

namespace vela {

// The program part of a command line, in place: leading blanks skipped; a quoted program ends at its
// closing quote (without one, the text after the opening quote is answered as it is), another one at the
// first blank or line break; and the result ends at its first "?". Answers a pointer into `text`.
char16_t* CommandTarget(char16_t* text);

// The program path a shortcut file starts, or an empty text: a ".exe" target, or the program that
// HKEY_LOCAL_MACHINE "Software\Microsoft\Shell\Rai\<target>" value "1" names for a target such as ":MSMAIL".
// A path that does not begin with a backslash is taken to be in "\Windows\".
String ResolveShortcut(std::u16string_view shortcutPath);

} // namespace vela
