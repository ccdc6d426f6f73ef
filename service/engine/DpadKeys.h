// The two points at which the engine hands Enter and the arrows to the D-pad handling of the action menu.
#pragma once

#include <ce/types.h>

namespace tapvane::service {

enum class DpadDecision { Pass, Swallow, HandBack };

class DpadKeys {
public:
    virtual ~DpadKeys() = default;
    // focusWindow is the foreground keyboard target, swallowKey the key's default decision.
    virtual DpadDecision dpadKeyDown(unsigned vk, HWND focusWindow, bool swallowKey) = 0;
    virtual DpadDecision dpadKeyUp(unsigned vk, HWND focusWindow, bool swallowKey) = 0;
};

// Without D-pad handling every event is handed back to the engine.
class NoDpadKeys final : public DpadKeys {
public:
    DpadDecision dpadKeyDown(unsigned, HWND, bool) override { return DpadDecision::HandBack; }
    DpadDecision dpadKeyUp(unsigned, HWND, bool) override { return DpadDecision::HandBack; }
};

} // namespace tapvane::service
