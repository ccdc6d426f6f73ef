// The text forms of layout and settings files, for people who keep them under version control: one line
// per setting, key or application, '#' comments, and every byte of the file representable, so that
// building the text that dump printed gives back the same file.
#pragma once

#include "device/tools/FileImage.h"

#include <string>
#include <string_view>

namespace tapvane::tools {

std::string layoutText(const LayoutImage& image);
LayoutImage parseLayoutText(std::string_view text); // throws TextError

std::string settingsText(const SettingsImage& image);
SettingsImage parseSettingsText(std::string_view text); // throws TextError

} // namespace tapvane::tools
