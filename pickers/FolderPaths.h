// Folder paths of the pickers: absolute device paths that begin with a backslash and, naming a folder,
// end with one (the root folder is "\").
#pragma once

#include "ui/String.h"

namespace vela {

// Trims the white space around the path, turns every "/" into a backslash and makes sure of one
// backslash at each end. Doubled backslashes and ".." stay as they are; an empty path becomes "\".
void NormalizeFolderPath(String& path);

// The text after the last backslash of a path, or the whole path when it has none.
std::u16string_view FileNamePart(std::u16string_view path);
// The extension of a name: the text from its last "." on, empty when it has none.
std::u16string_view ExtensionOf(std::u16string_view name);

} // namespace vela
