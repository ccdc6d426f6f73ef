#include "shared/ServiceFile.h"

#include <ce/files.h>

#include <cstring>
#include <string>

namespace tapvane {

namespace {

HANDLE openFile(std::u16string_view path, ServiceFile::Access access) {
    const std::u16string name(path);
    const bool reading = access == ServiceFile::Access::Read;
    return CreateFileW(name.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                       reading ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What there is to read: nothing of a file opened for writing.
std::uint64_t readableSize(HANDLE file, ServiceFile::Access access) {
    if (file == INVALID_HANDLE_VALUE || access != ServiceFile::Access::Read) return 0;
    const DWORD size = GetFileSize(file, nullptr);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

} // namespace

ServiceFile::ServiceFile(std::u16string_view path, Access access)
    : file_(openFile(path, access)), size_(readableSize(file_, access)), buffer_(file_, size_) {}

ServiceFile::ServiceFile(std::span<const std::uint8_t> bytes)
    : file_(INVALID_HANDLE_VALUE), size_(bytes.size()), buffer_(INVALID_HANDLE_VALUE, 0), inMemory_(true),
      memory_(bytes.data()) {}

ServiceFile::~ServiceFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool ServiceFile::read(void* buffer, std::uint64_t count) {
    if (count > remaining()) return false;
    if (inMemory_) {
        if (count > 0) std::memcpy(buffer, memory_ + memoryAt_, static_cast<std::size_t>(count));
        memoryAt_ += count;
        return true;
    }
    std::size_t got = 0;
    if (!buffer_.read(buffer, static_cast<std::size_t>(count), got) || got != count) {
        buffer_.moveTo(size_); // the file changed under us: read nothing more
        return false;
    }
    return true;
}

bool ServiceFile::skip(std::uint64_t count) {
    if (count > remaining()) return false;
    return moveTo(position() + count);
}

bool ServiceFile::moveTo(std::uint64_t offset) {
    if (inMemory_) {
        memoryAt_ = std::min(offset, size_);
        return offset <= size_;
    }
    if (offset > size_) {
        buffer_.moveTo(size_);
        return false;
    }
    buffer_.moveTo(offset);
    return true;
}

bool ServiceFile::write(const void* buffer, DWORD count) {
    if (inMemory_) return false;
    DWORD written = 0;
    return WriteFile(file_, buffer, count, &written, nullptr) != FALSE && written == count;
}

} // namespace tapvane
