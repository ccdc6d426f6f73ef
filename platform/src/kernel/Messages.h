#pragma once

#include "kernel/State.h"

namespace ce::kernel {

// Sends a message and waits for the answer, from any device thread (the lock must not be held).
LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a window procedure or a procedure token (the lock must not be held).
LRESULT callProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs on the calling thread, with the lock released meanwhile, a call that another thread waits for.
void runSent(std::unique_lock<std::mutex>& lk, Thread& self);
// Runs on `receiver` a call and waits for it; the caller handles calls sent to it meanwhile.
LRESULT callOnThread(std::unique_lock<std::mutex>& lk, Thread& self, Thread& receiver,
                     std::function<LRESULT()> call);
void post(Thread& thread, const MSG& msg, std::shared_ptr<const KeyState> keys = nullptr);
// Takes out of its thread's queue the posted `message` for exactly `hwnd` (a filtered PeekMessageW would
// take one for a child as well); true when there was one. The lock must not be held.
bool dropPosted(HWND hwnd, UINT message);

} // namespace ce::kernel
