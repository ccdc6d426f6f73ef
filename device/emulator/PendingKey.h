// The key the service holds undecided, as the page shows it on the phone's key and beside the caret: what
// a second press now gives, what holding gives, and when the wait ends on the device's clock. All of it
// is read from the service itself — its engine's state, the settings and layout it runs with, the timers
// its window has running — through the describer of the service's window, which reads while the device is
// still; the engine decides nothing differently for being watched.
//
// The service window's describer adds to its state:
//   {"tickCount": GetTickCount at the reading,
//    "engine": {"pendingKey", "pendingSet", "keyState": 0 | 1 | 3, "cycleIndex", "producedFlag", "lastUpTick"},
//    "settings": {"doubleClickAction", "doubleClickTimeout", "holdAction", "holdTimeout"},
//    "gives": {"shift": code, "option": code, "string": "..."} for the pending key in its set, when there is one}
//
// The page's message:
//   {"type": "pending", "now": the device clock (ms since boot) at the reading,
//    "key": null when nothing is undecided, else
//           {"vk", "set", "wait": "doubleClick" | "hold" | "cycle", "since", "due": the wait's start and end
//            on the device clock, "secondPress": {"action": "option" | "capital", "code"} | null,
//            "hold": {"action": "option" | "capital" | "cycle", "code" | null, "string", "next": index of
//                     the cycle's next character} | null}}
//   where a code is {"type": "vkey" | "char", "code"} (DeviceFacts.h).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace tapvane::emulator {

// Registers the describer of the service's window; once per host process, before the device boots.
void registerServiceDescriber();

struct PendingView {
    nlohmann::json message;
    // When the wait ends with no timer of the service's to say so (the double-click wait of a key that
    // typed itself ends when the time is up), so that the watcher looks again then; device clock.
    std::optional<std::uint64_t> endsUnannounced;
};

// The "pending" message from the service's window as the window tree lists it (null when no service
// runs) and the device clock at the reading.
PendingView pendingView(const nlohmann::json* serviceWindow, std::uint64_t now);

} // namespace tapvane::emulator
