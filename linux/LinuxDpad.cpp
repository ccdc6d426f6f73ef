#include "linux/LinuxDpad.h"

#include <ce/keyboard.h>

namespace tapvane::linuxkbd {

service::DpadDecision LinuxDpadKeys::dpadKeyDown(unsigned vk, HWND focusWindow, bool swallowKey) {
    if (vk == VK_RETURN) return service::DpadDecision::HandBack;
    return menu_.dpadKeyDown(vk, focusWindow, swallowKey);
}

service::DpadDecision LinuxDpadKeys::dpadKeyUp(unsigned vk, HWND focusWindow, bool swallowKey) {
    if (vk == VK_RETURN) return service::DpadDecision::HandBack;
    return menu_.dpadKeyUp(vk, focusWindow, swallowKey);
}

} // namespace tapvane::linuxkbd
