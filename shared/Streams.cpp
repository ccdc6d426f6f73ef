#include "shared/Streams.h"

#include "shared/FileFormats.h"
#include "ui/ChunkStringManager.h"
#include "ui/Exception.h"
#include "ui/GuardedAllocation.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <algorithm>
#include <bit>
#include <new>
#include <utility>
#include <vector>

namespace tapvane {
namespace {

// Each raise site passes its own line, so that a report tells them apart.
[[noreturn]] void raise(DWORD code, std::uint32_t line) {
    throw vela::IOException(code, kStreamSource, line);
}
[[noreturn]] void raiseLastError(std::uint32_t line) {
    // The error code must be fetched before any further platform call can replace it.
    raise(GetLastError(), line);
}

// Opens without sharing; on failure answers INVALID_HANDLE_VALUE and records the platform's error.
HANDLE openFile(std::u16string_view path, DWORD access, DWORD disposition, bool& open, DWORD& error) {
    // CreateFileW needs a terminated name, which a string_view does not promise.
    const std::u16string name(path);
    HANDLE file = CreateFileW(name.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    open = file != INVALID_HANDLE_VALUE;
    error = open ? 0 : GetLastError();
    return file;
}

// Frees the block on every way out of the scope, including an exception raised while the string is
// being read or converted.
struct GuardedBlock {
    void* block;
    ~GuardedBlock() { vela::guardedFree(block); }
};

// A text in raw form that is released unless it is handed on.
struct PendingText {
    char16_t* chars;
    ~PendingText() { vela::String::releaseChars(chars); }
    char16_t* handOn() { return std::exchange(chars, nullptr); }
};

} // namespace

// --- OutFileStream ---

OutFileStream::OutFileStream(std::u16string_view path)
    : open_(false), openError_(0), file_(openFile(path, GENERIC_WRITE, OPEN_ALWAYS, open_, openError_)) {}

void OutFileStream::checkOpen() {
    // Only a failed open leaves a code here; a stream that was opened and then closed passes.
    if (!open_ && openError_ != 0) raise(openError_, __LINE__);
}

void OutFileStream::close() {
    close(true);
}

void OutFileStream::close(bool truncate) {
    // A cut that fails leaves old bytes behind the new contents, so it is reported like a failing close;
    // the handle is closed either way.
    const bool cut = !truncate || SetEndOfFile(file_) != FALSE;
    // Saved at once, because CloseHandle below may overwrite the thread's last error.
    const DWORD cutError = cut ? 0 : GetLastError();
    const bool closed = CloseHandle(file_) != FALSE;
    const DWORD closeError = closed ? 0 : GetLastError();
    // The state is reset before either raise, so the destructor does not close the same handle
    // again.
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
        // Reached when close was not called, for instance while an exception unwinds. The file is
        // cut at the current position, as close() would do, but failures are dropped because a
        // destructor must not throw.
        SetEndOfFile(file_);
        CloseHandle(file_);
    }
}

// --- InFileStream ---

namespace {

// The size of an open file; INVALID_FILE_SIZE, with the error in `error`, when the device cannot tell.
DWORD sizeOf(HANDLE file, bool open, DWORD& error) {
    if (!open) return 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) error = GetLastError();
    return error == 0 ? size : 0;
}

} // namespace

InFileStream::InFileStream(std::u16string_view path)
    : open_(false), openError_(0), file_(openFile(path, GENERIC_READ, OPEN_EXISTING, open_, openError_)),
      sizeError_(0), size_(sizeOf(file_, open_, sizeError_)), buffer_(file_, size_) {}

DWORD InFileStream::position() const {
    return static_cast<DWORD>(buffer_.position());
}

void InFileStream::checkHandle() const {
    // A stream that is not open answers a move as a read: with the device's own error for its handle.
    if (!open_ && GetFileSize(file_, nullptr) == INVALID_FILE_SIZE) raiseLastError(__LINE__);
}

DWORD InFileStream::size() const {
    checkHandle();
    if (!open_) return 0;
    if (sizeError_ != 0) raise(sizeError_, __LINE__);
    return size_;
}

DWORD InFileStream::available() {
    // Asked before every text a reader takes: an open file whose size was read needs no checks.
    const std::uint64_t total = open_ && sizeError_ == 0 ? size_ : size();
    const std::uint64_t at = buffer_.position();
    return total > at ? static_cast<DWORD>(total - at) : 0;
}

void InFileStream::checkOpen() {
    if (!open_ && openError_ != 0) raise(openError_, __LINE__);
}

void InFileStream::close() {
    const bool closed = CloseHandle(file_) != FALSE;
    const DWORD error = closed ? 0 : GetLastError();
    open_ = false;
    file_ = INVALID_HANDLE_VALUE;
    buffer_.detach();
    if (!closed) raise(error, __LINE__);
}

DWORD InFileStream::read(void* buffer, DWORD count) {
    std::size_t got = 0;
    if (!buffer_.read(buffer, count, got)) raiseLastError(__LINE__);
    return static_cast<DWORD>(got);
}

std::uint8_t InFileStream::readByte() {
    std::uint8_t value = 0;
    if (read(&value, 1) != 1) raise(ERROR_HANDLE_EOF, __LINE__);
    return value;
}

void InFileStream::rewind() {
    checkHandle();
    buffer_.moveTo(0);
}

LONG InFileStream::skip(LONG n) {
    if (n == 0) return 0;
    if (n > 0) {
        const DWORD left = available();
        const DWORD moved = std::min(static_cast<DWORD>(n), left);
        buffer_.moveTo(std::uint64_t{position()} + moved);
        return static_cast<LONG>(moved);
    }
    checkHandle();
    const DWORD at = position();
    // -n is computed in 64 bits: LONG's lowest value has no positive counterpart.
    const std::int64_t back = std::min(-std::int64_t{n}, std::int64_t{at});
    buffer_.moveTo(static_cast<std::uint64_t>(at - back));
    return static_cast<LONG>(-back);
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
    // The length counts sixteen-bit units, not bytes: a text of three has length 3 and a body of
    // six bytes. No terminator is stored, and an empty text is the header alone.
    storeU32(bytes.data() + 1, static_cast<std::uint32_t>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i)
        storeU16(bytes.data() + kStringHeaderSize + 2 * i, text[i]);
    write(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// --- StreamReader ---

std::uint16_t StreamReader::readU16() {
    std::uint8_t bytes[2];
    // A lone last byte is not taken for a number: it raises end of file.
    if (read(bytes, sizeof bytes) != sizeof bytes) raise(ERROR_HANDLE_EOF, __LINE__);
    return loadU16(bytes);
}

std::uint32_t StreamReader::readU32() {
    std::uint8_t bytes[4];
    if (read(bytes, sizeof bytes) != sizeof bytes) raise(ERROR_HANDLE_EOF, __LINE__);
    return loadU32(bytes);
}

std::uint32_t StreamReader::readStringHeader(std::uint8_t& tag) {
    // The tag and the length in one read; a tag that is there is judged before a length that is not.
    std::uint8_t bytes[kStringHeaderSize];
    const DWORD got = read(bytes, sizeof bytes);
    if (got == 0) raise(ERROR_HANDLE_EOF, __LINE__);
    tag = bytes[0];
    if (tag != kStringTagUtf16 && tag != kStringTagBytes) {
        throw vela::IOException(kInvalidStringCode, kInvalidStringMessage, kStreamSource, __LINE__);
    }
    if (got != sizeof bytes) raise(ERROR_HANDLE_EOF, __LINE__);
    // The length is put together from the first four bytes and the fifth, as the read copied them in: a
    // load across both copies would have to wait for them to reach memory.
    const std::uint32_t n = loadU32(bytes) >> 8 | std::uint32_t{bytes[4]} << 24;
    const std::uint64_t bodySize = tag == kStringTagUtf16 ? 2 * std::uint64_t{n} : n;
    // A damaged length must not make us allocate what the file cannot hold: such a body ends early anyway.
    if (bodySize > available()) raise(ERROR_HANDLE_EOF, __LINE__);
    return n;
}

vela::String StreamReader::readCodePageBody(std::uint32_t n) {
    GuardedBlock body{vela::guardedAllocate(std::size_t{n} + 1, kStreamSource, __LINE__)};
    auto* bytes = static_cast<std::uint8_t*>(body.block);
    if (read(bytes, n) != n) raise(ERROR_HANDLE_EOF, __LINE__);
    bytes[n] = 0;
    return vela::String::fromCodePage({bytes, n});
}

void StreamReader::readUtf16Body(char16_t* units, std::uint32_t n) {
    // The file's units are little-endian, as the host's are: they are read in place.
    const DWORD bodySize = 2 * n;
    if (read(units, bodySize) != bodySize) raise(ERROR_HANDLE_EOF, __LINE__);
    if constexpr (std::endian::native != std::endian::little) {
        for (std::uint32_t i = 0; i < n; ++i)
            units[i] = loadU16(reinterpret_cast<const std::uint8_t*>(units + i));
    }
}

char16_t* StreamReader::readUtf16Block(std::uint32_t n) {
    // The text's own block, filled in place, out of a chunk shared with the file's other texts; a length
    // that the file holds may still be more than the device can allocate, which is reported like any error
    // of the stream.
    vela::StringData* block = vela::chunkStringManager().Allocate(static_cast<int>(n), sizeof(char16_t));
    if (block == nullptr) throw vela::OutOfMemoryException((std::size_t{n} + 1) * 2, kStreamSource, __LINE__);
    PendingText text{block->chars()};
    readUtf16Body(block->chars(), n);
    block->length = static_cast<std::int32_t>(n);
    block->chars()[n] = 0;
    return text.handOn();
}

vela::String StreamReader::readUtf16String(std::uint32_t n) {
    return vela::String::adopt(readUtf16Block(n)); // built where the caller wants it
}

vela::String StreamReader::readString() {
    std::uint8_t tag = 0;
    const std::uint32_t n = readStringHeader(tag);
    if (tag == kStringTagBytes) return readCodePageBody(n);
    return n == 0 ? vela::String() : readUtf16String(n);
}

bool StreamReader::readStringInto(vela::StringArray& texts) {
    std::uint8_t tag = 0;
    const std::uint32_t n = readStringHeader(tag);
    if (tag == kStringTagBytes) return texts.append(readCodePageBody(n));
    if (n == 0) return texts.append(vela::String());
    PendingText text{readUtf16Block(n)};
    if (!texts.appendDetached(text.chars)) return false;
    text.handOn();
    return true;
}

std::uint32_t StreamReader::appendText(std::u16string& texts) {
    std::uint8_t tag = 0;
    const std::uint32_t n = readStringHeader(tag);
    try {
        if (tag == kStringTagBytes) {
            const vela::String text = readCodePageBody(n);
            texts += text.view();
            return static_cast<std::uint32_t>(text.length());
        }
        texts.resize(texts.size() + n);
    } catch (const std::bad_alloc&) {
        throw vela::OutOfMemoryException((std::size_t{n} + 1) * 2, kStreamSource, __LINE__);
    }
    readUtf16Body(texts.data() + texts.size() - n, n);
    return n;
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
