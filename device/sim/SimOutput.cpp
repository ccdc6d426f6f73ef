/*
 * Formats the end state of a run as UTF-8, either the bare text or a single line of JSON.
 */
#include "device/sim/SimOutput.h"

#include "ui/controls/Utf8.h"

#include <nlohmann/json.hpp>

namespace tapvane::sim {

std::string plainOutput(const NotesState& state) {
    return ce::ui::toUtf8(state.text) + "\n";
}

std::string jsonOutput(const NotesState& state, const std::vector<std::string>& trace,
                       const std::optional<nlohmann::ordered_json>& screen) {
    nlohmann::ordered_json out;
    out["text"] = ce::ui::toUtf8(state.text);
    out["selection"] = {state.selectionStart, state.selectionEnd};
    // Null means no clipboard text was present, while an empty one gives "". The key is written
    // either way, and ordered_json prints keys in the order set here.
    out["clipboard"] = state.clipboard ? nlohmann::ordered_json(ce::ui::toUtf8(*state.clipboard)) : nullptr;
    out["focus"] = state.focusClass ? nlohmann::ordered_json(ce::ui::toUtf8(*state.focusClass)) : nullptr;
    out["trace"] = trace;
    if (screen) out["screen"] = *screen;
    return out.dump() + "\n";
}

} // namespace tapvane::sim
