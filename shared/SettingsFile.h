// The settings file in the configuration program: loading at start and saving after every change, each
// save followed by the command that brings the service up to date.
#pragma once

#include "shared/Commands.h"
#include "shared/SettingsRecord.h"
#include "ui/StringArray.h"

#include <ce/types.h>

#include <string>

namespace tapvane {

// The configuration program's settings: the record, the exception list (Name and Path alternating) and the
// full path of the settings file.
struct Settings {
    SettingsRecord record;
    vela::StringArray exceptions;
    std::u16string path;
};

enum class SettingsLoad {
    Loaded,   // the file was read whole
    Created,  // there was no file: the defaults were applied and saved
    Reported, // reading failed part way: the error was reported and the values read so far stay
};

// The settings file beside the calling program's executable.
std::u16string ownSettingsPath();

// Reads the file into the settings; errors are reported in a box owned by `reportOwner`.
SettingsLoad loadSettings(Settings& settings, CommandSender& service, HWND reportOwner = nullptr);
// Writes the record, or the record and the list, then sends CMD_RELOAD_EXCEPTIONS (full save) or
// CMD_SET_SETTINGS (record only). An error is reported instead and nothing is sent; the answer says
// whether the save went through.
bool saveSettings(Settings& settings, bool withList, CommandSender& service, HWND reportOwner = nullptr);

} // namespace tapvane
