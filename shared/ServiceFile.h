// The service's plain reading of a file: exact reads and skips that know how much of the file is left, so
// that no length read from a damaged file makes it read or allocate past the end. A file opened for reading
// is read through a buffer, in one call when it is not larger than the buffer.
#pragma once

#include "shared/ReadBuffer.h"

#include <ce/types.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace tapvane {

class ServiceFile {
public:
    enum class Access { Read, Write };
    // Existing files only for reading; created when missing (and not emptied) for writing. No sharing.
    ServiceFile(std::u16string_view path, Access access);
    // Reads these bytes instead of a file, for an observer that has read them itself; they must outlive it.
    explicit ServiceFile(std::span<const std::uint8_t> bytes);
    ServiceFile(const ServiceFile&) = delete;
    ServiceFile& operator=(const ServiceFile&) = delete;
    ~ServiceFile();

    bool isOpen() const { return file_ != INVALID_HANDLE_VALUE || inMemory_; }
    std::uint64_t remaining() const { return size_ - std::min(size_, position()); }

    // False, with nothing consumed, when fewer than `count` bytes are left or the read fails.
    bool read(void* buffer, std::uint64_t count);
    bool skip(std::uint64_t count);
    bool moveTo(std::uint64_t offset);
    bool write(const void* buffer, DWORD count);

private:
    std::uint64_t position() const { return inMemory_ ? memoryAt_ : buffer_.position(); }

    HANDLE file_;
    std::uint64_t size_;
    ReadBuffer buffer_;
    bool inMemory_ = false;
    const std::uint8_t* memory_ = nullptr;
    std::uint64_t memoryAt_ = 0;
};

} // namespace tapvane
