#include "shared/SettingsFile.h"

#include "shared/FileFormats.h"
#include "shared/Streams.h"
#include "ui/Exception.h"

#include <ce/errors.h>

#include <limits>
#include <utility>

namespace tapvane {
namespace {

constexpr std::u16string_view kSettingsSource = u"Settings";

// The sixteen-bit fields after the version, in the order of their offsets.
constexpr std::uint16_t SettingsRecord::*kFieldsAfterVersion[] = {
    &SettingsRecord::enabled,         &SettingsRecord::showTrayIcon,       &SettingsRecord::enableOnReset,
    &SettingsRecord::doubleClickAction, &SettingsRecord::doubleClickTimeout, &SettingsRecord::holdAction,
    &SettingsRecord::holdTimeout,     &SettingsRecord::dpadSelection,      &SettingsRecord::centreButton,
    &SettingsRecord::cursorMode,      &SettingsRecord::holdRepeatAfter,    &SettingsRecord::doubleClickRepeatAfter,
};

void readExactly(StreamReader& stream, void* buffer, DWORD count) {
    if (stream.read(buffer, count) != count)
        throw vela::IOException(ERROR_HANDLE_EOF, kSettingsSource, __LINE__);
}

// Only a file that is not there gets the defaults; one that is there but cannot be opened (another program
// has it open) is reported, so that the user's settings are never replaced.
bool fileIsMissing(const InFileStream& file) {
    return file.openError() == ERROR_FILE_NOT_FOUND || file.openError() == ERROR_PATH_NOT_FOUND;
}

// The open's own error, naming the file: the read that would follow knows only of a closed handle.
vela::IOException openFailure(const Settings& settings, const InFileStream& file, std::uint32_t line) {
    return vela::IOException(file.openError(), settings.path, kSettingsSource, line);
}

void readSettings(Settings& settings, StreamReader& stream) {
    SettingsRecord& record = settings.record;
    record.version = stream.readU16();
    if (record.version > kSettingsVersion) return;
    for (auto field : kFieldsAfterVersion) record.*field = stream.readU16();
    readExactly(stream, record.reserved26.data(), static_cast<DWORD>(record.reserved26.size()));
    readExactly(stream, record.reserved40.data(), static_cast<DWORD>(record.reserved40.size()));
    if (record.version != kSettingsVersion) return;
    const std::uint16_t count = stream.readU16();
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!settings.exceptions.append(stream.readString())) {
            throw vela::OutOfMemoryException(sizeof(char16_t*), kSettingsSource, __LINE__);
        }
    }
}

void swapLists(vela::StringArray& a, vela::StringArray& b) {
    std::swap(a.elements, b.elements);
    std::swap(a.count, b.count);
    std::swap(a.capacity, b.capacity);
}

// Reads settings that could not be read at start, before anything is written over the file, and lays the
// user's changes since over what the file holds. False, with the report shown, when it still cannot be
// read. A file that has gone meanwhile leaves nothing to keep: the changes go over the defaults, and the
// save must then be a full one, so that the new file has its list.
bool readAgainBeforeSave(Settings& settings, bool withList, HWND reportOwner, bool& mustSaveFull) {
    Settings fresh;
    fresh.path = settings.path;
    InFileStream file(fresh.path);
    if (file.isOpen()) {
        StreamReader stream(&file);
        try {
            readSettings(fresh, stream);
            stream.close();
        } catch (const vela::Exception& e) {
            e.Report(reportOwner);
            return false;
        }
    } else if (fileIsMissing(file)) {
        applyDefaults(fresh.record);
        mustSaveFull = true;
    } else {
        openFailure(settings, file, __LINE__).Report(reportOwner);
        return false;
    }
    for (auto field : kFieldsAfterVersion)
        if (settings.record.*field != settings.unreadRecord.*field) fresh.record.*field = settings.record.*field;
    settings.record = fresh.record;
    // The user's list began empty, as nothing had been read: what it holds now was added to the file's
    // list, which is kept whole.
    if (withList) {
        for (std::int32_t i = 0; i < settings.exceptions.count; ++i) {
            if (!fresh.exceptions.append(settings.exceptions.at(i))) {
                vela::OutOfMemoryException(sizeof(char16_t*), kSettingsSource, __LINE__).Report(reportOwner);
                return false;
            }
        }
    }
    swapLists(settings.exceptions, fresh.exceptions);
    settings.unread = false;
    return true;
}

} // namespace

std::u16string ownSettingsPath() {
    return settingsPathOfCaller();
}

SettingsLoad loadSettings(Settings& settings, CommandSender& service, HWND reportOwner) {
    InFileStream file(settings.path);
    if (!file.isOpen()) {
        if (fileIsMissing(file)) {
            applyDefaults(settings.record);
            saveSettings(settings, true, service, reportOwner);
            return SettingsLoad::Created;
        }
        settings.unread = true;
        settings.unreadRecord = settings.record;
        openFailure(settings, file, __LINE__).Report(reportOwner);
        return SettingsLoad::Unreadable;
    }
    StreamReader stream(&file);
    try {
        readSettings(settings, stream);
        stream.close();
        return SettingsLoad::Loaded;
    } catch (const vela::Exception& e) {
        e.Report(reportOwner);
        return SettingsLoad::Reported;
    }
}

bool saveSettings(Settings& settings, bool withList, CommandSender& service, HWND reportOwner) {
    bool mustSaveFull = false;
    if (settings.unread && !readAgainBeforeSave(settings, withList, reportOwner, mustSaveFull)) return false;
    SettingsRecord& record = settings.record;
    // A version-1 file has no list yet: its first save writes the whole file as version 2. The record says
    // version 2 only once that save went through, so that a failed one is tried again in full.
    const bool upgrade = record.version == kSettingsVersionWithoutList;
    const bool full = withList || upgrade || mustSaveFull;
    SettingsRecord written = record;
    if (upgrade) written.version = kSettingsVersion;
    const auto bytes = encode(written);
    try {
        // The count field has sixteen bits; a longer list would be cut and the file would no longer read.
        if (full && settings.exceptions.count > std::numeric_limits<std::uint16_t>::max()) {
            throw vela::IOException(ERROR_INVALID_PARAMETER, kSettingsSource, __LINE__);
        }
        OutFileStream file(settings.path);
        StreamWriter stream(&file);
        stream.write(bytes.data(), static_cast<DWORD>(bytes.size()));
        if (full) {
            stream.writeU16(static_cast<std::uint16_t>(settings.exceptions.count));
            for (std::int32_t i = 0; i < settings.exceptions.count; ++i)
                stream.writeString(settings.exceptions.view(i));
            stream.close(true);
        } else {
            stream.close(false);
        }
    } catch (const vela::Exception& e) {
        e.Report(reportOwner);
        return false;
    }
    record.version = written.version;
    if (full) service.sendCommand(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr);
    // A change of the record reaches the service also when the save had to be a full one.
    if (!withList) service.sendCommand(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
    return true;
}

} // namespace tapvane
