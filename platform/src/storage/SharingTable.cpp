/*
 * Decides whether a new open of a file can live beside the opens already recorded for it. A caller
 * asks admits first and then records the open with add, which checks nothing itself; the ticket it
 * returns later takes the entry out. The table does no locking of its own.
 */
#include "storage/SharingTable.h"

#include <ce/files.h>

#include <algorithm>

namespace ce::storage {
namespace {

constexpr DWORD DATA_ACCESS = GENERIC_READ | GENERIC_WRITE;

// True when an open with `access` may join an opener that allows only `share`.
bool allowedBy(DWORD access, DWORD share) {
    return (!(access & GENERIC_READ) || (share & FILE_SHARE_READ)) &&
           (!(access & GENERIC_WRITE) || (share & FILE_SHARE_WRITE));
}

} // namespace

bool SharingTable::admits(FileId file, DWORD access, DWORD share) const {
    if (!(access & DATA_ACCESS)) return true;
    auto it = openers_.find(file);
    if (it == openers_.end()) return true;
    return std::all_of(it->second.begin(), it->second.end(), [&](const Opener& other) {
        if (!(other.access & DATA_ACCESS)) return true;
        // Checked both ways: a new reader that shares only reading is refused beside an existing
        // writer, even one that shares everything.
        return allowedBy(access, other.share) && allowedBy(other.access, share);
    });
}

SharingTable::Ticket SharingTable::add(FileId file, DWORD access, DWORD share) {
    Ticket ticket = next_++;
    openers_[file].push_back({ticket, access, share});
    return ticket;
}

void SharingTable::remove(Ticket ticket) {
    for (auto it = openers_.begin(); it != openers_.end(); ++it) {
        auto& list = it->second;
        auto found = std::find_if(list.begin(), list.end(), [&](const Opener& o) { return o.ticket == ticket; });
        if (found == list.end()) continue;
        list.erase(found);
        // isOpen tests only for the map entry, so an empty list must not stay behind.
        if (list.empty()) openers_.erase(it);
        return;
    }
}

bool SharingTable::isOpen(FileId file) const { return openers_.count(file) != 0; }

} // namespace ce::storage
