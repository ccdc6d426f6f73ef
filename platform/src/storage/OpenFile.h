#pragma once

#include "core/KernelObject.h"
#include "storage/HostFolder.h"
#include "storage/SharingTable.h"
#include "storage/Volume.h"

#include <ce/types.h>

#include <cstdint>
#include <memory>
#include <mutex>

namespace ce::storage {

// A file opened by CreateFileW: the host descriptor, the access it was opened with and the file pointer.
// Closing the handle releases the file's entry in the sharing table.
class OpenFile : public core::KernelObject {
public:
    OpenFile(std::shared_ptr<Volume> volume, Fd fd, DWORD access, SharingTable::Ticket ticket)
        : volume_(std::move(volume)), fd_(std::move(fd)), access_(access), ticket_(ticket) {}
    ~OpenFile() override;

    void setHandle(HANDLE handle) { handle_ = handle; }
    int fd() const { return fd_.get(); }
    bool mayRead() const;
    bool mayWrite() const;

    // One call at a time moves the file pointer.
    std::mutex& mutex() { return mutex_; }
    std::uint64_t position = 0;

private:
    std::shared_ptr<Volume> volume_;
    Fd fd_;
    DWORD access_;
    SharingTable::Ticket ticket_;
    HANDLE handle_ = nullptr;
    std::mutex mutex_;
};

} // namespace ce::storage
