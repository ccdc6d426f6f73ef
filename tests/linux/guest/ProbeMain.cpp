// The guest's first check: the kernel has evdev and uinput, so a uinput keyboard gets an event device
// whose events and key state read back. Prints "probe: ok" or "probe: FAIL <what>".
#include "tests/linux/guest/UinputKeyboard.h"

#include <linux/input-event-codes.h>

#include <iostream>
#include <stdexcept>

int main() {
    using namespace tapvane::guest;
    using namespace std::chrono_literals;
    try {
        UinputKeyboard keyboard("Tapvane guest probe");
        EventReader reader(keyboard.eventPath());
        keyboard.key(KEY_A, 1);
        const auto down = reader.next(1s);
        const auto held = reader.keysDown();
        keyboard.key(KEY_A, 0);
        const auto up = reader.next(1s);
        if (!down || down->code != KEY_A || down->value != 1 || !up || up->value != 0)
            throw std::runtime_error("the key events of " + keyboard.eventPath() + " did not read back");
        if (held.size() != 1 || held[0] != KEY_A || !reader.keysDown().empty())
            throw std::runtime_error("EVIOCGKEY of " + keyboard.eventPath() + " did not follow the key");
        std::cout << "probe: ok " << keyboard.eventPath() << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cout << "probe: FAIL " << e.what() << std::endl;
        return 1;
    }
}
