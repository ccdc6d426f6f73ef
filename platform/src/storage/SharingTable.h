#pragma once

#include <ce/types.h>

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <vector>

namespace ce::storage {

// The host file an open handle refers to, whatever name it was opened by.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};

// Who has which file open, with what access and share mode, so that an open that conflicts with the
// others fails with ERROR_SHARING_VIOLATION as on the device. An open with neither read nor write access
// (attributes only) takes part in no conflict.
class SharingTable {
public:
    using Ticket = std::uint64_t;

    bool admits(FileId file, DWORD access, DWORD share) const;
    Ticket add(FileId file, DWORD access, DWORD share);
    void remove(Ticket ticket);
    // Any open handle on the file, whatever its access: such a file can be neither deleted nor renamed.
    bool isOpen(FileId file) const;

private:
    struct Opener {
        Ticket ticket;
        DWORD access;
        DWORD share;
    };
    std::map<FileId, std::vector<Opener>> openers_;
    Ticket next_ = 1;
};

} // namespace ce::storage
