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
    // Set while the file is there but has not been read (it could not be opened at start): nothing may be
    // written over it then. `unreadRecord` is the record as it stood when the read failed, so that the
    // user's changes since can be laid over the file's own values once it reads.
    bool unread = false;
    SettingsRecord unreadRecord;
};

enum class SettingsLoad {
    Loaded,     // the file was read whole
    Created,    // there was no file: the defaults were applied and saved
    Reported,   // reading failed part way: the error was reported and the values read so far stay
    Unreadable, // the file is there but could not be opened: the error was reported and nothing was read
};

// The settings file beside the calling program's executable.
std::u16string ownSettingsPath();

// Reads the file into the settings; errors are reported in a box owned by `reportOwner`.
SettingsLoad loadSettings(Settings& settings, CommandSender& service, HWND reportOwner = nullptr);
// Writes the record, or the record and the list, then sends CMD_RELOAD_EXCEPTIONS (full save) and
// CMD_SET_SETTINGS (whenever the record was what changed, also when the save upgraded a version-1 file
// to a full one). An error is reported instead and nothing is sent; the answer says whether the save went
// through. Settings that are `unread` are read again first, the changes made since laid over what the
// file holds (the applications added since join the file's list); when the file still cannot be read the
// save is refused with a report.
bool saveSettings(Settings& settings, bool withList, CommandSender& service, HWND reportOwner = nullptr);

} // namespace tapvane
