#include "shared/SettingsFile.h"

#include "shared/FileFormats.h"
#include "shared/QuestionBox.h"
#include "shared/Streams.h"
#include "ui/Exception.h"

#include <ce/errors.h>

#include <algorithm>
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

// Where a read stopped, for the report: the part of the file that was being read. A text of the list is
// named only when the report is made, as naming each one while it is read would cost more than reading it.
struct ReadPlace {
    std::u16string_view part = u"the settings record";
    std::uint32_t text = 0; // the text of the list being read, from 1, or 0 outside the list's texts
    std::uint32_t count = 0;

    std::u16string name() const {
        if (text == 0) return std::u16string(part);
        return vela::String::format(u"text %u of %u of the exception list",
                                    {std::uint64_t{text}, std::uint64_t{count}})
            .toU16();
    }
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

// The open's own error, naming the file and why: the read that would follow knows only of a closed handle.
vela::IOException openFailure(const Settings& settings, const InFileStream& file, std::uint32_t line) {
    return vela::IOException(file.openError(),
                             u"The settings file " + quotedPath(settings.path) + u" cannot be opened: " +
                                 openFailureReason(file.openError()) + u".",
                             kSettingsSource, line);
}

// A read error as the user is shown it: the file, the part of it being read and what is wrong there, with
// the raise site and code of the error itself.
vela::IOException readFailure(const Settings& settings, const ReadPlace& place, const vela::Exception& e) {
    return vela::IOException(e.code(),
                             u"The settings file " + quotedPath(settings.path) + u" cannot be read: " +
                                 readFailureReason(e, place.name()) + u".",
                             e.sourceFile().view(), e.line());
}

void readSettings(Settings& settings, StreamReader& stream, ReadPlace& place) {
    SettingsRecord& record = settings.record;
    record.version = stream.readU16();
    if (record.version > kSettingsVersion) {
        // A file of a later version: its record is not read but taken with the defaults, and its list is
        // read from where a version-2 file has it, as the service does, so that both programs work with
        // the same settings.
        settings.laterVersion = record.version;
        applyServiceDefaults(record);
        if (stream.skip(static_cast<LONG>(kSettingsListOffset - sizeof record.version)) !=
            static_cast<LONG>(kSettingsListOffset - sizeof record.version))
            return;
    } else {
        for (auto field : kFieldsAfterVersion) record.*field = stream.readU16();
        readExactly(stream, record.reserved26.data(), static_cast<DWORD>(record.reserved26.size()));
        readExactly(stream, record.reserved40.data(), static_cast<DWORD>(record.reserved40.size()));
        if (record.version != kSettingsVersion) return;
    }
    place.part = u"the count of the exception list";
    const std::uint16_t count = stream.readU16();
    place.count = count;
    for (std::uint16_t i = 0; i < count; ++i) {
        place.text = i + 1u;
        if (!stream.readStringInto(settings.exceptions)) {
            throw vela::OutOfMemoryException(sizeof(char16_t*), kSettingsSource, __LINE__);
        }
        // Room for the rest at once, for as many as the rest of the file can hold (a text takes its header
        // at least): a damaged count must not take memory that no text fills. Asked after the first text,
        // whose header has found the file's size.
        if (i == 0) {
            const auto fit = static_cast<std::uint32_t>(stream.available() / kStringHeaderSize);
            settings.exceptions.reserve(settings.exceptions.count +
                                        static_cast<std::int32_t>(std::min<std::uint32_t>(count - 1u, fit)));
        }
    }
}

// Reads the open file into `settings`; a read that stops part way is reported, keeps what was read and
// marks the settings damaged. False when it was reported.
bool readOpenFile(Settings& settings, InFileStream& file, HWND reportOwner) {
    StreamReader stream(&file);
    ReadPlace place;
    try {
        readSettings(settings, stream, place);
        stream.close();
        return true;
    } catch (const vela::Exception& e) {
        readFailure(settings, place, e).Report(reportOwner);
        settings.damaged = true;
        return false;
    }
}

void swapLists(vela::StringArray& a, vela::StringArray& b) {
    std::swap(a.elements, b.elements);
    std::swap(a.count, b.count);
    std::swap(a.capacity, b.capacity);
}

// While the file is unread every save attempt finds the fields changed since the last one.
void noteUnreadChanges(Settings& settings) {
    for (std::size_t i = 0; i < std::size(kFieldsAfterVersion); ++i)
        if (settings.record.*kFieldsAfterVersion[i] != settings.seen.*kFieldsAfterVersion[i])
            settings.unreadChanges = static_cast<std::uint16_t>(settings.unreadChanges | (1u << i));
    settings.seen = settings.record;
}

// Reads settings that could not be read before anything is written over the file, and lays the user's
// changes since over what the file holds. `mustSaveFull` is set when what is to be written has a list the
// file lacks (the file has gone, or applications were added meanwhile). A file that reads part way has
// been reported and counts as read; false, with the open failure reported unless `quiet`, when it still
// cannot be opened.
bool readAgain(Settings& settings, HWND reportOwner, bool quiet, bool& mustSaveFull) {
    noteUnreadChanges(settings);
    Settings fresh;
    fresh.path = settings.path;
    InFileStream file(fresh.path);
    if (file.isOpen()) {
        readOpenFile(fresh, file, reportOwner);
    } else if (fileIsMissing(file)) {
        applyDefaults(fresh.record);
        mustSaveFull = true;
    } else {
        if (!quiet) openFailure(settings, file, __LINE__).Report(reportOwner);
        return false;
    }
    for (std::size_t i = 0; i < std::size(kFieldsAfterVersion); ++i)
        if (settings.unreadChanges & (1u << i))
            fresh.record.*kFieldsAfterVersion[i] = settings.record.*kFieldsAfterVersion[i];
    // The user's list began empty, as nothing had been read: what it holds now was added to the file's
    // list, which is kept whole, and goes into the file with the next save, whichever it is.
    for (std::int32_t i = 0; i < settings.exceptions.count; ++i) {
        if (!fresh.exceptions.append(settings.exceptions.at(i))) {
            vela::OutOfMemoryException(sizeof(char16_t*), kSettingsSource, __LINE__).Report(reportOwner);
            return false;
        }
        mustSaveFull = true;
    }
    settings.record = fresh.record;
    swapLists(settings.exceptions, fresh.exceptions);
    settings.damaged = fresh.damaged;
    settings.laterVersion = fresh.laterVersion;
    settings.unread = false;
    settings.unreadChanges = 0;
    return true;
}

// A file of a later version is written over, as a version-2 file, only with the user's word.
bool mayReplaceLaterVersion(const Settings& settings, HWND owner) {
    const vela::String question = vela::String::format(
        u"The settings file %s was written by a later version of Tapvane Lite (version %u), whose settings this "
        u"version cannot read. Replace it with the settings shown here?",
        {quotedPath(settings.path), static_cast<std::uint64_t>(settings.laterVersion)});
    return askYesNo(owner, question.view());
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
        // What is stored is unknown: the pages show the defaults, and what the user changes waits for the
        // file to read.
        applyDefaults(settings.record);
        settings.unread = true;
        settings.unreadChanges = 0;
        settings.seen = settings.record;
        openFailure(settings, file, __LINE__).Report(reportOwner);
        return SettingsLoad::Unreadable;
    }
    return readOpenFile(settings, file, reportOwner) ? SettingsLoad::Loaded : SettingsLoad::Reported;
}

bool readUnreadSettings(Settings& settings, CommandSender& service, HWND reportOwner) {
    if (!settings.unread) return false;
    noteUnreadChanges(settings);
    const bool changed = settings.unreadChanges != 0;
    bool mustSaveFull = false;
    if (!readAgain(settings, reportOwner, true, mustSaveFull)) return false;
    // A record-only save sends the record itself; without a save, or after a full one, which tells the
    // service of the list only, the record read is sent as at a start that read the file.
    if ((changed || mustSaveFull) &&
        (!saveSettings(settings, mustSaveFull, service, reportOwner) || !mustSaveFull))
        return true;
    const auto bytes = encode(settings.record);
    service.sendCommand(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
    return true;
}

bool saveSettings(Settings& settings, bool withList, CommandSender& service, HWND reportOwner) {
    bool mustSaveFull = false;
    if (settings.unread && !readAgain(settings, reportOwner, false, mustSaveFull)) return false;
    // The file's own record and whatever follows its list are lost once it is written over.
    if (settings.laterVersion != 0) {
        if (!mayReplaceLaterVersion(settings, reportOwner)) return false;
        mustSaveFull = true;
    }
    SettingsRecord& record = settings.record;
    // A version-1 file has no list yet: its first save writes the whole file as version 2. The record says
    // version 2 only once that save went through, so that a failed one is tried again in full.
    const bool upgrade = record.version == kSettingsVersionWithoutList;
    // A record-only save would leave a damaged file's tail as it is, and every later start would report it.
    const bool full = withList || upgrade || mustSaveFull || settings.damaged;
    SettingsRecord written = record;
    if (upgrade) written.version = kSettingsVersion;
    const auto bytes = encode(written);
    try {
        // The count field has sixteen bits; a longer list would be cut and the file would no longer read.
        if (full && settings.exceptions.count > std::numeric_limits<std::uint16_t>::max()) {
            throw vela::IOException(ERROR_INVALID_PARAMETER, u"the exception list holds more texts than its count can hold",
                                    kSettingsSource, __LINE__);
        }
        OutFileStream file(settings.path);
        // The open's own error: the first write would know only of a closed handle.
        if (!file.isOpen()) throw vela::IOException(file.openError(), kSettingsSource, __LINE__);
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
        vela::IOException(e.code(),
                          u"The settings file " + quotedPath(settings.path) + u" cannot be written: " +
                              writeFailureReason(e) + u".",
                          e.sourceFile().view(), e.line())
            .Report(reportOwner);
        return false;
    }
    record.version = written.version;
    settings.laterVersion = 0;
    if (full) {
        settings.damaged = false;
        service.sendCommand(kReloadExceptionsArgument, CMD_RELOAD_EXCEPTIONS, 0, nullptr);
    }
    // A change of the record reaches the service also when the save had to be a full one.
    if (!withList) service.sendCommand(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
    return true;
}

} // namespace tapvane
