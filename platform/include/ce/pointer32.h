// 32-bit pointer fields. Structures that the device's programs and libraries exchange keep their pointer
// fields 4 bytes wide, as on the device; a host address does not fit in them. Such a field holds a token
// instead: Ptr32FromAddress hands one out for an address (the same token again for an address that holds
// one already, counting each hand-out), AddressFromPtr32 answers the address back, and ReleasePtr32 lets
// one hand-out go. The value 0 stands for the null pointer.
#pragma once

#include <ce/types.h>

#include <utility>

DWORD Ptr32FromAddress(const void* address);
// nullptr for 0 and for a value that is no live token.
void* AddressFromPtr32(DWORD value);
void ReleasePtr32(DWORD value);

namespace ce {

// One token held for the life of a scope, as a caller fills a structure for one call.
class Ptr32 {
public:
    explicit Ptr32(const void* address) : value_(Ptr32FromAddress(address)) {}
    Ptr32(Ptr32&& other) noexcept : value_(std::exchange(other.value_, 0)) {}
    Ptr32& operator=(Ptr32&&) = delete;
    ~Ptr32() { ReleasePtr32(value_); }
    DWORD value() const { return value_; }

private:
    DWORD value_;
};

} // namespace ce
