// The configuration program's stream library: file streams on the device's file calls and typed adapters
// that know the byte order, the integer widths and the serialized string. Every failure is raised as a
// vela::IOException carrying the platform's error code.
#pragma once

#include "shared/ReadBuffer.h"
#include "ui/String.h"
#include "ui/StringArray.h"

namespace vela {
class Exception;
}

#include <ce/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tapvane {

inline constexpr std::u16string_view kStreamSource = u"velaio";
inline constexpr DWORD kInvalidStringCode = 0x80070057; // E_INVALIDARG
inline constexpr std::u16string_view kInvalidStringMessage = u"Invalid CString stream";

// Opened or created for writing, not emptied; writing starts at offset 0. A failed open raises nothing
// until the first write.
class OutFileStream {
public:
    explicit OutFileStream(std::u16string_view path);
    OutFileStream(const OutFileStream&) = delete;
    OutFileStream& operator=(const OutFileStream&) = delete;

    virtual void checkOpen();
    virtual void close(); // close(true)
    virtual void write(const void* buffer, DWORD count);
    virtual void writeByte(std::uint8_t value);
    virtual void flush();
    virtual void seek(DWORD position);
    // Cuts the file at the current position and closes it if it is still open; never raises.
    virtual ~OutFileStream();

    // truncate: cut the file at the current position first; false keeps what lies after the written bytes.
    void close(bool truncate);
    bool isOpen() const { return open_; }
    DWORD openError() const { return openError_; }

private:
    bool open_;
    DWORD openError_;
    HANDLE file_;
};

// Opened for reading, existing files only. A failed open leaves the stream closed, so the first read
// raises the platform's invalid-handle error. The file is read through a buffer, in one call when it is
// not larger than the buffer; as it is open without sharing, nothing can change it meanwhile.
class InFileStream {
public:
    explicit InFileStream(std::u16string_view path);
    InFileStream(const InFileStream&) = delete;
    InFileStream& operator=(const InFileStream&) = delete;

    virtual DWORD available();
    virtual void checkOpen();
    virtual void close();
    // Answers the bytes read; fewer than count at the end of the file is no error.
    virtual DWORD read(void* buffer, DWORD count);
    virtual std::uint8_t readByte();
    virtual void rewind();
    // Moves by n bytes, stopping at either end, and answers how far it moved.
    virtual LONG skip(LONG n);
    virtual ~InFileStream();

    bool isOpen() const { return open_; }
    DWORD openError() const { return openError_; }

private:
    void checkHandle() const;
    DWORD position() const;
    DWORD size() const;

    bool open_;
    DWORD openError_;
    HANDLE file_;
    // The size when the file was opened, or the error that asking for it gave.
    DWORD sizeError_;
    DWORD size_;
    ReadBuffer buffer_;
};

// What the user is told of a file that did not open or read: why an open failed, and where a read stopped
// and what was wrong there (`part` names the part of the file being read: "the settings record").
std::u16string openFailureReason(DWORD openError);
std::u16string readFailureReason(const vela::Exception& error, std::u16string_view part);
// Why a write failed: the error's own message, else what its code says.
std::u16string writeFailureReason(const vela::Exception& error);
// A file's path in the quotes the reports show it in.
std::u16string quotedPath(std::u16string_view path);

class StreamWriter {
public:
    explicit StreamWriter(OutFileStream* stream) : stream_(stream) {}
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    virtual void checkOpen() { stream_->checkOpen(); }
    virtual void close() { stream_->close(); }
    virtual void write(const void* buffer, DWORD count) { stream_->write(buffer, count); }
    virtual void writeByte(std::uint8_t value) { stream_->writeByte(value); }
    virtual void flush() { stream_->flush(); }
    virtual void seek(DWORD position) { stream_->seek(position); }
    virtual ~StreamWriter() = default;

    void close(bool truncate) { stream_->close(truncate); }
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    // Tag 0xC2, the length in code units, the code units.
    void writeString(std::u16string_view text);

private:
    OutFileStream* stream_;
};

class StreamReader {
public:
    explicit StreamReader(InFileStream* stream) : stream_(stream) {}
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    virtual DWORD available() { return stream_->available(); }
    virtual void checkOpen() { stream_->checkOpen(); }
    virtual void close() { stream_->close(); }
    virtual DWORD read(void* buffer, DWORD count) { return stream_->read(buffer, count); }
    virtual std::uint8_t readByte() { return stream_->readByte(); }
    virtual void rewind() { stream_->rewind(); }
    virtual LONG skip(LONG n) { return stream_->skip(n); }
    virtual ~StreamReader() = default;

    // Short reads raise the end-of-file error (38).
    std::uint16_t readU16();
    std::uint32_t readU32();
    // Either form of the serialized string; an unknown tag raises "Invalid CString stream".
    vela::String readString();
    // The same, appended to `texts` as it was built, without a copy of its reference. False, with nothing
    // appended, when the array is full or cannot grow.
    bool readStringInto(vela::StringArray& texts);
    // The same, as the text type of the models, its units appended to `texts`; answers how many (whatever
    // was appended when this raises is of no use).
    std::uint32_t appendText(std::u16string& texts);

private:
    // The tag and the length, checked against what is left of the file; answers the length.
    std::uint32_t readStringHeader(std::uint8_t& tag);
    vela::String readCodePageBody(std::uint32_t n);
    vela::String readUtf16String(std::uint32_t n);
    // The text's block in raw form, holding its one reference.
    char16_t* readUtf16Block(std::uint32_t n);
    void readUtf16Body(char16_t* units, std::uint32_t n);

    InFileStream* stream_;
};

} // namespace tapvane
