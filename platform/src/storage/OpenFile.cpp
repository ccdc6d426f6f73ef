/*
 * Answers access checks from the rights given at opening and, on destruction, removes the sharing
 * ticket under the volume's mutex, released before forgetHandle.
 */
#include "storage/OpenFile.h"

#include <ce/files.h>

namespace ce::storage {

OpenFile::~OpenFile() {
    {
        std::lock_guard lock(volume_->mutex());
        volume_->sharing().remove(ticket_);
    }
    volume_->forgetHandle(handle_);
}

bool OpenFile::mayRead() const { return (access_ & GENERIC_READ) != 0; }
bool OpenFile::mayWrite() const { return (access_ & GENERIC_WRITE) != 0; }

} // namespace ce::storage
