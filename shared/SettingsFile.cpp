#include "shared/SettingsFile.h"

#include "shared/FileFormats.h"
#include "shared/Streams.h"
#include "ui/Exception.h"

#include <ce/errors.h>

#include <limits>

namespace tapvane {
namespace {

constexpr std::u16string_view kSettingsSource = u"Settings";

// The sixteen-bit fields after the version, in the order of their offsets.
template <class F>
void forEachFieldAfterVersion(SettingsRecord& r, F f) {
    for (std::uint16_t* field :
         {&r.enabled, &r.showTrayIcon, &r.enableOnReset, &r.doubleClickAction, &r.doubleClickTimeout,
          &r.holdAction, &r.holdTimeout, &r.dpadSelection, &r.centreButton, &r.cursorMode, &r.holdRepeatAfter,
          &r.doubleClickRepeatAfter}) {
        f(*field);
    }
}

void readExactly(StreamReader& stream, void* buffer, DWORD count) {
    if (stream.read(buffer, count) != count)
        throw vela::IOException(ERROR_HANDLE_EOF, kSettingsSource, __LINE__);
}

// Only a file that is not there gets the defaults; one that is there but cannot be opened (another program
// has it open) is reported like any other read error, so that the user's settings are never replaced.
bool fileIsMissing(const InFileStream& file) {
    return file.openError() == ERROR_FILE_NOT_FOUND || file.openError() == ERROR_PATH_NOT_FOUND;
}

void readSettings(Settings& settings, StreamReader& stream) {
    SettingsRecord& record = settings.record;
    record.version = stream.readU16();
    if (record.version > kSettingsVersion) return;
    forEachFieldAfterVersion(record, [&](std::uint16_t& field) { field = stream.readU16(); });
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

} // namespace

std::u16string ownSettingsPath() {
    return settingsPathOfCaller();
}

SettingsLoad loadSettings(Settings& settings, CommandSender& service, HWND reportOwner) {
    InFileStream file(settings.path);
    StreamReader stream(&file);
    try {
        readSettings(settings, stream);
        stream.close();
        return SettingsLoad::Loaded;
    } catch (const vela::Exception& e) {
        if (e.code() == ERROR_INVALID_HANDLE && fileIsMissing(file)) {
            applyDefaults(settings.record);
            saveSettings(settings, true, service, reportOwner);
            return SettingsLoad::Created;
        }
        e.Report(reportOwner);
        return SettingsLoad::Reported;
    }
}

bool saveSettings(Settings& settings, bool withList, CommandSender& service, HWND reportOwner) {
    SettingsRecord& record = settings.record;
    const bool full = withList || record.version == kSettingsVersionWithoutList;
    if (record.version == kSettingsVersionWithoutList) record.version = kSettingsVersion;
    const auto bytes = encode(record);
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
    if (full) {
        service.sendCommand(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr);
    } else {
        service.sendCommand(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
    }
    return true;
}

} // namespace tapvane
