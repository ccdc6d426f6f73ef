// The device operations the key event engine needs, and nothing else. The service host binds them to the
// device; tests and benchmarks put a double in their place. The names are the device's own; where the
// device call takes the service window, the binding supplies it.
#pragma once

#include <ce/locale.h>
#include <ce/types.h>

namespace tapvane::service {

class EnginePlatform {
public:
    virtual ~EnginePlatform() = default;

    // Inject one key transition into the input queue.
    virtual void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo) = 0;
    // Post `count` characters to `hwnd` (the engine always passes the focus target, -1).
    virtual BOOL PostKeybdMessage(HWND hwnd, UINT vk, UINT keyStateFlags, UINT count, const UINT* shiftStates,
                                  const UINT* characters) = 0;
    // Nonzero while the key is down.
    virtual SHORT GetAsyncKeyState(int vk) = 0;
    // The key's state flags: toggled 0x01, down 0x80, capital state 0x08000000.
    virtual UINT GetAsyncShiftFlags(UINT vk) = 0;
    // Milliseconds, wrapping at 2^32.
    virtual DWORD GetTickCount() = 0;
    // The window that currently receives keyboard input (none when nothing has the focus).
    virtual HWND foregroundKeyboardTarget() = 0;
    virtual DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) = 0;
    // The executable path of a process; on this device the process id stands for the module.
    virtual DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size) = 0;
    // Compares texts as the device does (CSTR_EQUAL when equal); with NORM_IGNORECASE, without regard to
    // case as the device compares file names, so that the exception list matches a path in whatever case
    // the configuration program took it.
    virtual int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                               int secondCount) = 0;
    // Timers of the service window.
    virtual UINT_PTR SetTimer(UINT_PTR id, UINT elapse) = 0;
    virtual BOOL KillTimer(UINT_PTR id) = 0;
    // Capture forwarding.
    virtual BOOL IsWindow(HWND hwnd) = 0;
    virtual LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

} // namespace tapvane::service
