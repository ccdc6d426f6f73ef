#pragma once

#include "core/KernelObject.h"

#include <ce/types.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace ce::core {

// The device's table of open kernel handles. Handle values are small multiples of four, never addresses,
// so a run prints the same handles every time.
class HandleTable {
public:
    static HandleTable& instance();

    HANDLE insert(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> lookup(HANDLE handle) const;
    template <class T>
    std::shared_ptr<T> lookupAs(HANDLE handle) const {
        return std::dynamic_pointer_cast<T>(lookup(handle));
    }
    // Removes the handle; false when it names nothing.
    bool close(HANDLE handle);
    // Drops every handle (device shutdown).
    void clear();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects_;
    std::uintptr_t next_ = 4;
};

} // namespace ce::core
