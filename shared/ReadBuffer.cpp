#include "shared/ReadBuffer.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <algorithm>
#include <cstring>

namespace tapvane {

ReadBuffer::ReadBuffer(HANDLE file, std::uint64_t sizeHint)
    : file_(file), capacity_(static_cast<std::size_t>(std::clamp<std::uint64_t>(sizeHint, 1, kMaxBytes))) {}

bool ReadBuffer::readThroughDevice(void* buffer, std::size_t count, std::size_t& got) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    got = 0;
    for (;;) {
        const std::size_t take = std::min(count - got, filled_ - at_);
        if (take > 0) std::memcpy(out + got, bytes_.get() + at_, take);
        at_ += take;
        got += take;
        if (got == count) return true;
        std::size_t filled = 0;
        if (!fill(filled)) return false;
        if (filled == 0) return true; // the end of the file
    }
}

void ReadBuffer::moveTo(std::uint64_t offset) {
    if (offset >= start_ && offset - start_ <= filled_) {
        at_ = static_cast<std::size_t>(offset - start_);
        return;
    }
    start_ = offset;
    filled_ = at_ = 0;
    pointerMoved_ = true;
}

void ReadBuffer::detach() {
    file_ = INVALID_HANDLE_VALUE;
    start_ = filled_ = at_ = 0;
    pointerMoved_ = false;
}

bool ReadBuffer::fill(std::size_t& filled) {
    start_ += filled_;
    filled_ = at_ = 0;
    if (pointerMoved_) {
        // With the high part the distance is one unsigned offset, so that none is taken for a move back.
        LONG high = static_cast<LONG>(start_ >> 32);
        SetLastError(ERROR_SUCCESS);
        const DWORD low = SetFilePointer(file_, static_cast<LONG>(start_ & 0xFFFFFFFFu), &high, FILE_BEGIN);
        if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return false;
        pointerMoved_ = false;
    }
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
    DWORD got = 0;
    if (ReadFile(file_, bytes_.get(), static_cast<DWORD>(capacity_), &got, nullptr) == FALSE) return false;
    filled_ = filled = got;
    return true;
}

} // namespace tapvane
