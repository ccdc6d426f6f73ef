#include "shared/ServiceFile.h"

#include <ce/files.h>

#include <algorithm>
#include <string>

namespace tapvane {

ServiceFile::ServiceFile(std::u16string_view path, Access access) {
    const std::u16string name(path);
    const bool reading = access == Access::Read;
    file_ = CreateFileW(name.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                        reading ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!isOpen() || !reading) return;
    const DWORD size = GetFileSize(file_, nullptr);
    size_ = remaining_ = size == INVALID_FILE_SIZE ? 0 : size;
}

ServiceFile::ServiceFile(std::span<const std::uint8_t> bytes)
    : inMemory_(true), bytes_(bytes.data()), size_(bytes.size()), remaining_(bytes.size()) {}

ServiceFile::~ServiceFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool ServiceFile::read(void* buffer, std::uint64_t count) {
    if (count > remaining_) return false;
    if (inMemory_) {
        std::copy_n(bytes_ + (size_ - remaining_), count, static_cast<std::uint8_t*>(buffer));
        remaining_ -= count;
        return true;
    }
    DWORD got = 0;
    if (count != 0 &&
        (ReadFile(file_, buffer, static_cast<DWORD>(count), &got, nullptr) == FALSE || got != count)) {
        remaining_ = 0; // the file changed under us: read nothing more
        return false;
    }
    remaining_ -= count;
    return true;
}

bool ServiceFile::skip(std::uint64_t count) {
    if (count > remaining_) return false;
    return moveTo(size_ - remaining_ + count);
}

bool ServiceFile::moveTo(std::uint64_t offset) {
    if (offset > size_ ||
        (!inMemory_ && SetFilePointer(file_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != offset)) {
        remaining_ = 0;
        return false;
    }
    remaining_ = size_ - offset;
    return true;
}

bool ServiceFile::write(const void* buffer, DWORD count) {
    if (inMemory_) return false;
    DWORD written = 0;
    return WriteFile(file_, buffer, count, &written, nullptr) != FALSE && written == count;
}

} // namespace tapvane
