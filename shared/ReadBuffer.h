// Reading a file through one buffer: the many small reads and skips of a format's reader are served from
// memory, and the device sees one read of the whole file (a few for a file of more than a megabyte).
#pragma once

#include <ce/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tapvane {

class ReadBuffer {
public:
    // The most a buffer holds; a larger file is read in pieces of this size.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // Reads `file` from offset 0 on; `sizeHint` (the file's size) sizes the buffer. The handle stays the
    // caller's, and the file's pointer is the buffer's until it is closed.
    ReadBuffer(HANDLE file, std::uint64_t sizeHint);
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    std::uint64_t position() const { return start_ + at_; }

    // Copies up to `count` bytes from the position on and moves past them: fewer only at the end of the file.
    // False when the device's read fails (the last error says why); `got` bytes were copied before.
    bool read(void* buffer, std::size_t count, std::size_t& got) {
        // Most reads of a format's fields find their bytes in the buffer.
        if (count <= filled_ - at_) {
            if (count > 0) std::memcpy(buffer, bytes_.get() + at_, count);
            at_ += count;
            got = count;
            return true;
        }
        return readThroughDevice(buffer, count, got);
    }

    // Moves the position; the device is asked only by the next read that needs bytes not in the buffer.
    void moveTo(std::uint64_t offset);

    // Forgets the file: what is buffered is dropped and every later read fails as the handle does.
    void detach();

private:
    bool readThroughDevice(void* buffer, std::size_t count, std::size_t& got);
    bool fill(std::size_t& filled);

    HANDLE file_;
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::uint64_t start_ = 0;   // the file offset of bytes_[0]
    std::size_t filled_ = 0;    // how many of bytes_ hold the file's bytes
    std::size_t at_ = 0;        // the position within them
    bool pointerMoved_ = false; // the file's pointer is not at start_ + filled_
};

} // namespace tapvane
