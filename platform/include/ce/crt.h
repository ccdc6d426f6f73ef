// The device's C runtime: the wide-string functions its programs call.
#pragma once

#include <ce/types.h>

// The leading decimal number of `text` after blanks, with an optional sign; 0 when there is none. A number
// beyond the range of a LONG wraps as the device's runtime lets it.
LONG _wtol(const WCHAR* text);

// Compares two texts without regard to case, folding each character as the device folds file and
// registry names; less than, equal to or greater than 0 as `a` sorts before, with or after `b`.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
