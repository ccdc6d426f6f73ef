// What `tapvane sim` prints: the text of Notes' edit, or one JSON object with text, selection, clipboard,
// focus and trace.
#pragma once

#include "device/sim/SimDevice.h"

#include <string>
#include <vector>

namespace tapvane::sim {

std::string plainOutput(const NotesState& state);
std::string jsonOutput(const NotesState& state, const std::vector<std::string>& trace);

} // namespace tapvane::sim
