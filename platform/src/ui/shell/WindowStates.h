#pragma once

#include <ce/windows.h>

#include <map>
#include <memory>
#include <mutex>

namespace ce::shell {

// The device's own state for each window of one of the shell's classes. The creating call hands the
// state to CreateWindowExW as a `std::shared_ptr<State>*`; the window procedure adopts it at WM_CREATE
// and drops it at WM_DESTROY. Whoever runs a modal loop over the window keeps its own reference, so the
// state outlives the window by as long as that loop needs it.
template <class State>
class WindowStates {
public:
    void adopt(HWND hwnd, LPARAM createStruct) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(createStruct);
        auto* state = create ? static_cast<std::shared_ptr<State>*>(create->lpCreateParams) : nullptr;
        if (state && *state) put(hwnd, *state);
    }
    void put(HWND hwnd, std::shared_ptr<State> state) {
        std::lock_guard lock(mutex_);
        states_[hwnd] = std::move(state);
    }
    std::shared_ptr<State> find(HWND hwnd) const {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    void erase(HWND hwnd) {
        std::lock_guard lock(mutex_);
        states_.erase(hwnd);
    }

private:
    mutable std::mutex mutex_;
    std::map<HWND, std::shared_ptr<State>> states_;
};

} // namespace ce::shell
