// What `tapvane sim` prints: the text of the program's edit, or one JSON object with text, selection,
// clipboard, focus, trace and, on request, the screen.
#pragma once

#include "device/sim/SimDevice.h"

#include <string>
#include <vector>

namespace tapvane::sim {

std::string plainOutput(const NotesState& state);
// `screen` is added as "screen" when given (--screen).
std::string jsonOutput(const NotesState& state, const std::vector<std::string>& trace,
                       const std::optional<nlohmann::ordered_json>& screen = std::nullopt);

} // namespace tapvane::sim
