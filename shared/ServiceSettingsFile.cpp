#include "shared/ServiceSettingsFile.h"

#include "shared/FileFormats.h"
#include "shared/ServiceFile.h"


#include <algorithm>
#include <vector>

namespace tapvane {
namespace {

// Steps 2 to 5 of re-reading the list, on a file that is already open.
void readExceptionList(ServiceFile& file, ServiceExceptionList& exceptions) {
    // Cleared before the first read, so a file that ends early leaves the paths read up to there
    // and none of the old ones.
    exceptions.clear();
    std::uint8_t count[2];
    if (!file.moveTo(kSettingsListOffset) || !file.read(count, sizeof count)) return;
    // The count is of strings, two to an application: 5 gives 2 applications.
    const int applications = loadU16(count) / 2; // a trailing Name without its Path is ignored
    for (int i = 0; i < applications; ++i) {
        std::uint8_t header[kStringHeaderSize];
        // The Name is passed over unread. Its byte count is formed in 64 bits, as a length of
        // 0x80000000 would double to 0 in 32.
        if (!file.read(header, sizeof header) || !file.skip(2 * std::uint64_t{loadU32(header + 1)})) return;
        if (!file.read(header, sizeof header)) return;
        const std::uint64_t length = loadU32(header + 1);
        // Tested before the allocation below, so that a damaged length cannot ask for gigabytes.
        if (2 * length > file.remaining()) return;
        std::vector<std::uint8_t> body(static_cast<std::size_t>(2 * length));
        if (!file.read(body.data(), body.size())) return;
        std::u16string path(static_cast<std::size_t>(length), u'\0');
        for (std::size_t k = 0; k < path.size(); ++k)
            path[k] = loadU16(body.data() + 2 * k);
        exceptions.paths.push_back(std::move(path));
    }
}

} // namespace

std::u16string serviceSettingsPath() {
    return settingsPathOfCaller();
}

bool loadSettingsFile(SettingsRecord& record, ServiceExceptionList& exceptions, std::u16string_view path) {
    ServiceFile file(path, ServiceFile::Access::Read);
    if (!file.isOpen()) return false;
    loadSettingsFile(record, exceptions, file);
    return true;
}

void loadSettingsFile(SettingsRecord& record, ServiceExceptionList& exceptions, ServiceFile& file) {
    auto bytes = encode(record);
    // What the file holds replaces the record byte for byte, as far as it reaches.
    const auto available = static_cast<std::size_t>(std::min<std::uint64_t>(file.remaining(), 2));
    file.read(bytes.data(), available);
    record = decode(bytes);
    if (available < 2) return;
    if (record.version <= kSettingsVersion) {
        const auto rest =
            static_cast<std::size_t>(std::min<std::uint64_t>(file.remaining(), kSettingsRecordSize - 2));
        file.read(bytes.data() + 2, rest);
        record = decode(bytes);
    } else {
        applyServiceDefaults(record);
    }
    if (record.version == kSettingsVersion) readExceptionList(file, exceptions);
}

ExceptionsReload reloadExceptions(ServiceExceptionList& exceptions, std::u16string_view path) {
    ServiceFile file(path, ServiceFile::Access::Read);
    if (!file.isOpen()) return ExceptionsReload::Unchanged;
    readExceptionList(file, exceptions);
    return ExceptionsReload::Reloaded;
}

bool saveRecord(const SettingsRecord& record, std::u16string_view path) {
    {
        // A file of a later version keeps its own record: the service read only its list.
        ServiceFile existing(path, ServiceFile::Access::Read);
        std::uint8_t version[2];
        if (existing.isOpen() && existing.read(version, sizeof version) && loadU16(version) > kSettingsVersion)
            return false;
    }
    ServiceFile file(path, ServiceFile::Access::Write);
    if (!file.isOpen()) return false;
    const auto bytes = encode(record);
    return file.write(bytes.data(), static_cast<DWORD>(bytes.size()));
}

} // namespace tapvane
