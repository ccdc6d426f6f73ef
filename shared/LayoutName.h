// The current layout: the file name in the registry value "LayoutFileName" under HKEY_CURRENT_USER
// "Software\Tapvane Lite", without its folder.
#pragma once

#include <string>
#include <string_view>

namespace tapvane {

// The value, which with its zero must fit `bufferLength` characters; empty when it is missing or longer,
// since a cut name would name another file. The key is created when it does not exist.
std::u16string readLayoutFileName(std::size_t bufferLength);
// Stores the value; false when the registry refused it.
bool storeLayoutFileName(std::u16string_view name);
// The documents folder (created when missing) with "\Tapvane Lite" appended, that folder created too when
// `create` is set; empty when the device has no documents folder.
enum class CreateFolder { No, Yes };
std::u16string layoutFolder(CreateFolder create);

// The path the service loads at start: the documents folder, "\Tapvane Lite\" and the registry value
// "LayoutFileName", within 260 characters. Without a value it names the folder, which loads nothing; without
// a documents folder it is empty.
std::u16string serviceLayoutPath();

} // namespace tapvane
