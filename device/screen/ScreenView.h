// The screen as readers outside the device see it (`tapvane sim --screen`, the emulator's page), made from
// the device's window tree: every window with its class, text, control id, rectangle, flags and the state
// its class's describer reports, the open popup menus and the front window's softkeys.
//
//   {"windows": [{"class", "text", "id", "rect": [left, top, right, bottom], "visible", "enabled",
//                 "focused", "state": {...}, "children": [...]}],
//    "menus": [{"rect", "items": [{"text", "id", "checked", "grayed", "highlighted", "submenu"}]}],
//    "softkeys": [LEFT, RIGHT]}
//
// Windows are the visible top-level ones, front to back, with every child (hidden ones too, marked so) in
// z-order, front first. Menus are the open popups, front to back; a separator is an item with empty text
// and id 0. Softkeys are the two button labels of the menu bar that the foreground window
// owns, else of the frontmost menu bar; "" where there is none.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>

namespace tapvane::screen {

// Views keep their fields in the order above, for people who read them.
using View = nlohmann::ordered_json;

enum class ChildOrder { FrontToBack, BackToFront };

struct ViewOptions {
    ChildOrder order = ChildOrder::FrontToBack;
    bool hiddenChildren = true;
    // Adds what one reader needs of the device's own fields (the page knows windows by their handle).
    std::function<void(const nlohmann::json& device, View& view)> decorate;
};

// One window of the device's tree and its children.
View windowView(const nlohmann::json& device, const ViewOptions& options = {});

// The visible top-level windows of the tree, front to back.
View visibleWindows(const nlohmann::json& tree, const ViewOptions& options = {});
View openMenus(const nlohmann::json& tree);
View softkeyLabels(const nlohmann::json& tree);

// The whole screen in the form above.
View screenView(const nlohmann::json& tree);

// True when a window of the tree is of the class, compared without regard to case as class names are.
bool isClass(const nlohmann::json& window, std::string_view className);

} // namespace tapvane::screen
