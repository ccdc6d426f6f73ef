#pragma once

#include <ce/types.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace ce::inspect {

// The state of a window of one class as tests and the emulator's page read it, without sending the window
// a message: each control class registers a describer that fills in its own fields (items, selection,
// check states, caret ...). Describers run on the reader's thread while the device is idle, so they
// only read.
using Describer = std::function<void(HWND hwnd, nlohmann::json& state)>;

// Class names compare without regard to case, as window class names do.
void registerDescriber(const std::u16string& className, Describer describer);
// Fills `state` from the describer of the class; leaves it untouched when the class has none.
void describe(const std::u16string& className, HWND hwnd, nlohmann::json& state);

} // namespace ce::inspect
