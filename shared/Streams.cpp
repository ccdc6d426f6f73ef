#include "shared/Streams.h"

#include "shared/FileFormats.h"
#include "ui/Exception.h"
#include "ui/GuardedAllocation.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <vector>

namespace tapvane {
namespace {

// Each raise site passes its own line, so that a report tells them apart.
[[noreturn]] void raise(DWORD code, std::uint32_t line) {
    throw vela::IOException(code, kStreamSource, line);
}
[[noreturn]] void raiseLastError(std::uint32_t line) {
    raise(GetLastError(), line);
}

// Opens without sharing; on failure answers INVALID_HANDLE_VALUE and records the platform's error.
HANDLE openFile(std::u16string_view path, DWORD access, DWORD disposition, bool& open, DWORD& error) {
    const std::u16string name(path);
    HANDLE file = CreateFileW(name.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    open = file != INVALID_HANDLE_VALUE;
    error = open ? 0 : GetLastError();
    return file;
}

struct GuardedBlock {
    void* block;
    ~GuardedBlock() { vela::guardedFree(block); }
};

} // namespace

// --- OutFileStream ---

OutFileStream::OutFileStream(std::u16string_view path)
    : open_(false), openError_(0), file_(openFile(path, GENERIC_WRITE, OPEN_ALWAYS, open_, openError_)) {}

void OutFileStream::checkOpen() {
    if (!open_ && openError_ != 0) raise(openError_, __LINE__);
}

void OutFileStream::close() {
    close(true);
}

void OutFileStream::close(bool truncate) {
    // A cut that fails leaves old bytes behind the new contents, so it is reported like a failing close;
    // the handle is closed either way.
    const bool cut = !truncate || SetEndOfFile(file_) != FALSE;
    const DWORD cutError = cut ? 0 : GetLastError();
    const bool closed = CloseHandle(file_) != FALSE;
    const DWORD closeError = closed ? 0 : GetLastError();
    if (open_) {
        open_ = false;
        file_ = INVALID_HANDLE_VALUE;
    }
    if (!cut) raise(cutError, __LINE__);
    if (!closed) raise(closeError, __LINE__);
}

void OutFileStream::write(const void* buffer, DWORD count) {
    DWORD written = 0;
    if (WriteFile(file_, buffer, count, &written, nullptr) == FALSE || written != count)
        raiseLastError(__LINE__);
}

void OutFileStream::writeByte(std::uint8_t value) {
    write(&value, 1);
}

void OutFileStream::flush() {
    if (FlushFileBuffers(file_) == FALSE) raiseLastError(__LINE__);
}

void OutFileStream::seek(DWORD position) {
    if (SetFilePointer(file_, static_cast<LONG>(position), nullptr, FILE_BEGIN) != position)
        raiseLastError(__LINE__);
}

OutFileStream::~OutFileStream() {
    if (open_) {
        SetEndOfFile(file_);
        CloseHandle(file_);
    }
}

// --- InFileStream ---

InFileStream::InFileStream(std::u16string_view path)
    : open_(false), openError_(0), file_(openFile(path, GENERIC_READ, OPEN_EXISTING, open_, openError_)) {}

DWORD InFileStream::position() {
    SetLastError(ERROR_SUCCESS);
    const DWORD at = SetFilePointer(file_, 0, nullptr, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) raiseLastError(__LINE__);
    return at;
}

DWORD InFileStream::available() {
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetFileSize(file_, nullptr);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) raiseLastError(__LINE__);
    const DWORD at = position();
    return size > at ? size - at : 0;
}

void InFileStream::checkOpen() {
    if (!open_ && openError_ != 0) raise(openError_, __LINE__);
}

void InFileStream::close() {
    const bool closed = CloseHandle(file_) != FALSE;
    const DWORD error = closed ? 0 : GetLastError();
    open_ = false;
    file_ = INVALID_HANDLE_VALUE;
    if (!closed) raise(error, __LINE__);
}

DWORD InFileStream::read(void* buffer, DWORD count) {
    DWORD got = 0;
    if (ReadFile(file_, buffer, count, &got, nullptr) == FALSE) raiseLastError(__LINE__);
    return got;
}

std::uint8_t InFileStream::readByte() {
    std::uint8_t value = 0;
    if (read(&value, 1) != 1) raise(ERROR_HANDLE_EOF, __LINE__);
    return value;
}

void InFileStream::rewind() {
    if (SetFilePointer(file_, 0, nullptr, FILE_BEGIN) != 0) raiseLastError(__LINE__);
}

LONG InFileStream::skip(LONG n) {
    if (n == 0) return 0;
    if (n > 0) {
        const DWORD left = available();
        if (static_cast<DWORD>(n) < left) {
            if (SetFilePointer(file_, n, nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
                raiseLastError(__LINE__);
            return n;
        }
        if (SetFilePointer(file_, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) raiseLastError(__LINE__);
        return static_cast<LONG>(left);
    }
    const DWORD at = position();
    // -n is computed in 64 bits: LONG's lowest value has no positive counterpart.
    if (-std::int64_t{n} < std::int64_t{at}) {
        if (SetFilePointer(file_, n, nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
            raiseLastError(__LINE__);
        return n;
    }
    if (SetFilePointer(file_, 0, nullptr, FILE_BEGIN) != 0) raiseLastError(__LINE__);
    return -static_cast<LONG>(at);
}

InFileStream::~InFileStream() {
    if (open_) CloseHandle(file_);
}

// --- StreamWriter ---

void StreamWriter::writeU16(std::uint16_t value) {
    std::uint8_t bytes[2];
    storeU16(bytes, value);
    write(bytes, sizeof bytes);
}

void StreamWriter::writeU32(std::uint32_t value) {
    std::uint8_t bytes[4];
    storeU32(bytes, value);
    write(bytes, sizeof bytes);
}

void StreamWriter::writeString(std::u16string_view text) {
    // One write for the whole text: tag, length and body.
    std::vector<std::uint8_t> bytes(kStringHeaderSize + 2 * text.size());
    bytes[0] = kStringTagUtf16;
    storeU32(bytes.data() + 1, static_cast<std::uint32_t>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i)
        storeU16(bytes.data() + kStringHeaderSize + 2 * i, text[i]);
    write(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// --- StreamReader ---

std::uint16_t StreamReader::readU16() {
    std::uint8_t bytes[2];
    if (read(bytes, sizeof bytes) != sizeof bytes) raise(ERROR_HANDLE_EOF, __LINE__);
    return loadU16(bytes);
}

std::uint32_t StreamReader::readU32() {
    std::uint8_t bytes[4];
    if (read(bytes, sizeof bytes) != sizeof bytes) raise(ERROR_HANDLE_EOF, __LINE__);
    return loadU32(bytes);
}

vela::String StreamReader::readString() {
    const std::uint8_t tag = readByte();
    if (tag != kStringTagUtf16 && tag != kStringTagBytes) {
        throw vela::IOException(kInvalidStringCode, kInvalidStringMessage, kStreamSource, __LINE__);
    }
    const std::uint32_t n = readU32();
    const std::uint64_t bodySize = tag == kStringTagUtf16 ? 2 * std::uint64_t{n} : n;
    // A damaged length must not make us allocate what the file cannot hold: such a body ends early anyway.
    if (bodySize > available()) raise(ERROR_HANDLE_EOF, __LINE__);

    const std::size_t unitSize = tag == kStringTagUtf16 ? 2 : 1;
    GuardedBlock body{vela::guardedAllocate((std::size_t{n} + 1) * unitSize, kStreamSource, __LINE__)};
    auto* bytes = static_cast<std::uint8_t*>(body.block);
    if (read(bytes, static_cast<DWORD>(bodySize)) != bodySize) raise(ERROR_HANDLE_EOF, __LINE__);
    if (tag == kStringTagBytes) {
        bytes[n] = 0;
        return vela::String::fromCodePage({bytes, n});
    }
    vela::String text;
    char16_t* units = text.getBuffer(static_cast<int>(n));
    for (std::uint32_t i = 0; i < n; ++i)
        units[i] = loadU16(bytes + 2 * i);
    text.releaseBuffer(static_cast<int>(n));
    return text;
}

namespace {

// The message an error was raised with, without the separator its detail starts with.
std::u16string messageOf(const vela::Exception& error) {
    std::u16string_view detail = error.detail().view();
    if (detail.starts_with(vela::kDetailSeparator)) detail.remove_prefix(vela::kDetailSeparator.size());
    return std::u16string(detail);
}

} // namespace

std::u16string openFailureReason(DWORD openError) {
    switch (openError) {
    case ERROR_SHARING_VIOLATION: return u"it is in use by another program";
    case ERROR_ACCESS_DENIED: return u"access to it is denied";
    case ERROR_INVALID_NAME: return u"the device takes no file of that name";
    case ERROR_DISK_FULL: return u"the device's storage is full";
    default: return u"the device refused it";
    }
}

std::u16string readFailureReason(const vela::Exception& error, std::u16string_view part) {
    if (error.code() == ERROR_HANDLE_EOF) return u"the file ends inside " + std::u16string(part);
    const std::u16string detail = messageOf(error);
    std::u16string reason = std::u16string(part) + u" is damaged";
    if (!detail.empty()) reason += u" (" + std::u16string(detail) + u")";
    return reason;
}

std::u16string writeFailureReason(const vela::Exception& error) {
    const std::u16string detail = messageOf(error);
    return detail.empty() ? openFailureReason(error.code()) : detail;
}

std::u16string quotedPath(std::u16string_view path) {
    return u"\"" + std::u16string(path) + u"\"";
}

} // namespace tapvane
