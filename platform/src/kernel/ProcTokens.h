#pragma once

#include <ce/windows.h>

namespace ce::kernel {

// GetWindowLongW answers 32 bits, but a procedure of the host is a 64-bit address. Each procedure that
// GetWindowLongW hands out gets a small token instead, which SetWindowLongW, SetWindowLongPtrW and
// CallWindowProcW take back; the same procedure always gets the same token.
LONG procToken(WNDPROC proc);
// The procedure a value names: a token, or the procedure's own address.
WNDPROC procFromValue(LONG_PTR value);
bool isProcToken(LONG_PTR value);

} // namespace ce::kernel
