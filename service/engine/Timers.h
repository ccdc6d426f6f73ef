// Timer identifiers of the engine: the kind in the high 16 bits, the virtual-key code in the low 16 bits.
#pragma once

#include <ce/types.h>

namespace tapvane::service {

inline constexpr UINT_PTR TIMER_HOLD = 0x10000;
inline constexpr UINT_PTR TIMER_DOUBLE_CLICK = 0x30000;
inline constexpr UINT_PTR TIMER_CYCLE_REPEAT = 0xF0000;
inline constexpr UINT_PTR TIMER_HOLD_OFF = 0xFF0000;

// The kinds as they appear in the high 16 bits.
inline constexpr UINT_PTR kTimerKindHold = TIMER_HOLD >> 16;
inline constexpr UINT_PTR kTimerKindDoubleClick = TIMER_DOUBLE_CLICK >> 16;
inline constexpr UINT_PTR kTimerKindCycleRepeat = TIMER_CYCLE_REPEAT >> 16;

constexpr UINT_PTR timerVk(UINT_PTR id) {
    return id & 0xFFFF;
}
constexpr UINT_PTR timerKind(UINT_PTR id) {
    return id >> 16;
}

} // namespace tapvane::service
