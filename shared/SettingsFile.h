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
    // Set while the file is there but has not been read (it could not be opened): nothing may be written
    // over it then. The pages show the defaults meanwhile; the fields the user changes are kept in
    // `unreadChanges` (bit i: the i-th field after the version) and laid over the file's own values once
    // it reads, and the applications added join its list. `seen` is the record as the last save attempt
    // left it, against which each change is found, so that a field set back to its first value counts.
    bool unread = false;
    std::uint16_t unreadChanges = 0;
    SettingsRecord seen;
    // Set when reading stopped part way (the file ends early or holds a bad text): what follows the record
    // cannot be trusted, so the next save writes the whole file from what was read, and later starts read
    // it without an error.
    bool damaged = false;
    // The version of a file written by a later version of the program, else 0. Its record was not read
    // (the record holds the defaults, version 2, as the service takes them; its list was read as a
    // version-2 list, as the service reads it); it is written over only when the user says so.
    std::uint16_t laterVersion = 0;
};

enum class SettingsLoad {
    Loaded,     // the file was read whole
    Created,    // there was no file: the defaults were applied and saved
    Reported,   // reading failed part way: the error was reported, the values read so far stay and the
                // next save is a full one
    Unreadable, // the file is there but could not be opened: the error was reported and nothing was read
};

// The settings file beside the calling program's executable.
std::u16string ownSettingsPath();

// Reads the file into the settings; errors are reported in a box owned by `reportOwner`.
SettingsLoad loadSettings(Settings& settings, CommandSender& service, HWND reportOwner = nullptr);
// Writes the record, or the record and the list, then sends CMD_RELOAD_EXCEPTIONS (full save) and
// CMD_SET_SETTINGS (whenever the record was what changed, also when the save upgraded a version-1 file
// or a `damaged` one to a full one). An error is reported instead and nothing is sent; the answer says
// whether the save went through. Settings that are `unread` are read again first (`readUnreadSettings`);
// when the file still cannot be opened the save is refused with a report. A file of a later version is
// replaced, as a version-2 file, only when the user answers Yes to the question owned by `reportOwner`;
// otherwise the save is refused and the file left alone.
bool saveSettings(Settings& settings, bool withList, CommandSender& service, HWND reportOwner = nullptr);

// Tries again to read settings that are `unread`: the user's changes since are laid over what the file
// holds and saved, or the record read is sent to the service when there are none. False when they were
// not unread or the file still cannot be opened, which is not reported again.
bool readUnreadSettings(Settings& settings, CommandSender& service, HWND reportOwner = nullptr);

} // namespace tapvane
