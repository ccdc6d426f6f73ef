/*
 * Maps numeric handles to shared kernel objects under one mutex; lookup hands out its own
 * reference, so an object found by one thread outlives a close by another.
 */
#include "core/HandleTable.h"

#include <ce/errors.h>
#include <ce/files.h>

namespace ce::core {

HandleTable& HandleTable::instance() {
    static HandleTable table;
    return table;
}

HANDLE HandleTable::insert(std::shared_ptr<KernelObject> object) {
    std::lock_guard lock(mutex_);
    std::uintptr_t value = next_;
    // Values start at 4 and neither close nor clear gives them back, so a stale handle does not
    // come to name a newer object.
    next_ += 4;
    objects_.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::lookup(HANDLE handle) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
}

bool HandleTable::close(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) return false;
        object = std::move(it->second);
        objects_.erase(it);
    }
    // The object's destructor runs outside the lock: closing a file may flush it.
    return true;
}

void HandleTable::clear() {
    // Declared before the lock's block, so the objects' destructors run after the mutex is
    // released, as in close.
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(objects_);
    }
}

std::size_t HandleTable::size() const {
    std::lock_guard lock(mutex_);
    return objects_.size();
}

} // namespace ce::core

BOOL CloseHandle(HANDLE object) {
    if (!ce::core::HandleTable::instance().close(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
