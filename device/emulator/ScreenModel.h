// The screen as the page draws it, made from the device's window tree.
//
// The device lists windows front to back, each with handle, class, title, rect (screen coordinates,
// [left, top, right, bottom]), visible, enabled, focus, foreground, caret and state (its class's
// describer fields) and its children. The page paints back to front, so the screen lists them that way:
//
//   {"title": the foreground window's title (or, when it has none, as for a popup menu, the title of the
//             frontmost window that has one), "foreground": its handle, "clock": "HH:MM",
//    "windows": [{"id", "class", "title", "style", "rect", "enabled", "focused", "caret"?, "state",
//                 "children"}]}
//
// Hidden windows and everything inside them are left out.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tapvane::emulator {

nlohmann::json screenFromWindowTree(const nlohmann::json& tree, const std::string& clock);

// The device path of the program whose window takes the keys, as the service finds it: the focused
// window's, else the foreground window's; empty when neither is in the tree.
std::string keyboardTargetProgram(const nlohmann::json& tree);

} // namespace tapvane::emulator
