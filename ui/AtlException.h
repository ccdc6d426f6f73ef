// The error the text type throws when it cannot allocate or is handed an invalid argument (E_OUTOFMEMORY,
// E_INVALIDARG, E_FAIL). Nothing in the system catches it: it marks a fault, not a condition to handle.
#pragma once

#include <ce/errors.h>

class CAtlException {
public:
    explicit CAtlException(HRESULT code) : code_(code) {}
    HRESULT code() const { return code_; }

private:
    HRESULT code_;
};
