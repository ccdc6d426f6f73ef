#pragma once

#include <chrono>
#include <cstdint>

namespace ce::kernel {

// Milliseconds since the device booted. The 32-bit tick count that programs see is derived from it.
using Tick = std::uint64_t;

// The one clock every timer, sleeper and GetTickCount reads.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Tick now() const = 0;
    // A virtual clock moves only when told to; a real one follows wall time.
    virtual bool isVirtual() const = 0;
};

// Moves only through set(); the device runs until every thread waits before time moves on.
class VirtualClock final : public Clock {
public:
    Tick now() const override { return now_; }
    bool isVirtual() const override { return true; }
    void set(Tick t) { now_ = t; }

private:
    Tick now_ = 0;
};

class RealClock final : public Clock {
public:
    Tick now() const override {
        return static_cast<Tick>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
    }
    bool isVirtual() const override { return false; }
    std::chrono::steady_clock::time_point wallTime(Tick t) const { return start_ + std::chrono::milliseconds(t); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace ce::kernel
