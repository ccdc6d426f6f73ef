/*
 * Turns the device's window tree into the ordered JSON that readers get. screenView makes three
 * separate passes over the same tree: one copies the visible windows with their children, one
 * picks the popup menus among the top-level windows, and one settles the two softkey labels. No
 * state is kept between calls. An absent field gets a default, but a field of an incompatible type
 * makes the JSON library throw.
 */
#include "device/screen/ScreenView.h"

#include <algorithm>
#include <cctype>

namespace tapvane::screen {
namespace {

using nlohmann::json;

// The device's class names of a popup menu's window and of a softkey menu bar.
constexpr std::string_view kPopupMenuClass = "MNU";
constexpr std::string_view kMenuBarClass = "MenuBar";
// The message box has no menu bar: its buttons sit on the softkeys themselves.
constexpr std::string_view kMessageBoxClass = "MessageBox";

// A window without the flag counts as hidden, and so does anything that is not an object.
bool visible(const json& window) {
    return window.is_object() && window.value("visible", false);
}

View menuItem(const json& item, bool highlighted) {
    // A separator overrides whatever else the item holds: its text, id and flags come out empty, 0
    // and false. The item must be an object, since value() throws on other types.
    const bool separator = item.value("separator", false);
    const auto submenu = item.find("submenu");
    View view = View::object();
    view["text"] = separator ? "" : item.value("text", "");
    view["id"] = separator ? 0 : item.value("id", 0);
    view["checked"] = !separator && item.value("checked", false);
    view["grayed"] = !separator && item.value("grayed", false);
    view["highlighted"] = !separator && highlighted;
    // An item has a submenu when the field is there and is neither null nor false; the submenu's
    // content is not looked at.
    view["submenu"] = !separator && submenu != item.end() && !submenu->is_null() && *submenu != false;
    return view;
}

std::string buttonLabel(const json& buttons, std::size_t index) {
    // A bar with a single button gives "" for index 1, so callers can ask for both labels without
    // checking the count.
    if (!buttons.is_array() || index >= buttons.size() || !buttons[index].is_object()) return "";
    return buttons[index].value("text", "");
}

// Every menu bar of the tree, front to back, depth first.
void collectMenuBars(const json& windows, std::vector<const json*>& bars) {
    if (!windows.is_array()) return;
    for (const auto& window : windows) {
        // Skipping a hidden window skips its whole subtree, so a visible bar inside a hidden
        // parent is not collected.
        if (!visible(window)) continue;
        // The pointers lead into the caller's tree and are good only while that tree lives
        // unchanged.
        if (isClass(window, kMenuBarClass)) bars.push_back(&window);
        if (const auto children = window.find("children"); children != window.end())
            collectMenuBars(*children, bars);
    }
}

} // namespace

bool isClass(const json& window, std::string_view className) {
    const std::string cls = window.is_object() ? window.value("class", "") : "";
    // Given both ends, std::equal also compares lengths, so "MenuBar2" is not a "MenuBar". The
    // casts matter because toupper must not be given a negative char.
    return std::equal(cls.begin(), cls.end(), className.begin(), className.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

View windowView(const json& device, const ViewOptions& options) {
    View view = View::object();
    view["class"] = device.value("class", "");
    view["text"] = device.value("title", "");
    view["id"] = device.value("id", 0);
    view["rect"] = device.contains("rect") ? device["rect"] : json::array({0, 0, 0, 0});
    view["visible"] = device.value("visible", false);
    view["enabled"] = device.value("enabled", true);
    view["focused"] = device.value("focus", false);
    view["state"] =
        device.contains("state") && device["state"].is_object() ? device["state"] : json::object();
    View children = View::array();
    if (const auto it = device.find("children"); it != device.end() && it->is_array()) {
        const auto add = [&](const json& child) {
            // A child left out here takes its own children with it.
            if (child.is_object() && (options.hiddenChildren || visible(child)))
                children.push_back(windowView(child, options));
        };
        // The tree lists children front first, so the other order walks it in reverse. The
        // recursion passes the same options on, which applies the order at every level.
        if (options.order == ChildOrder::FrontToBack)
            std::for_each(it->begin(), it->end(), add);
        else
            std::for_each(it->rbegin(), it->rend(), add);
    }
    view["children"] = std::move(children);
    // Runs once the view is complete, so it can add to or replace any field. Children are
    // decorated before their parent.
    if (options.decorate) options.decorate(device, view);
    return view;
}

View visibleWindows(const json& tree, const ViewOptions& options) {
    View windows = View::array();
    if (!tree.is_array()) return windows;
    // hiddenChildren has no say here: a hidden top-level window is left out whatever the options
    // are.
    for (const auto& window : tree)
        if (visible(window)) windows.push_back(windowView(window, options));
    return windows;
}

View openMenus(const json& tree) {
    View menus = View::array();
    if (!tree.is_array()) return menus;
    for (const auto& window : tree) {
        if (!visible(window) || !isClass(window, kPopupMenuClass)) continue;
        const json state = window.value("state", json::object());
        // The default of -1 equals no index, so no item is highlighted.
        const int highlight = state.value("highlight", -1);
        View items = View::array();
        if (const auto it = state.find("items"); it != state.end() && it->is_array())
            for (std::size_t i = 0; i < it->size(); ++i)
                items.push_back(menuItem((*it)[i], static_cast<int>(i) == highlight));
        View menu = View::object();
        menu["rect"] = window.value("rect", json::array({0, 0, 0, 0}));
        menu["items"] = std::move(items);
        menus.push_back(std::move(menu));
    }
    return menus;
}

View softkeyLabels(const json& tree) {
    std::uintmax_t foreground = 0;
    if (tree.is_array())
        for (const auto& window : tree)
            if (window.is_object() && window.value("foreground", false)) {
                foreground = window.value("handle", std::uintmax_t{0});
                if (isClass(window, kMessageBoxClass)) {
                    const json buttons = window.value("state", json::object()).value("buttons", json::array());
                    // A message box in front settles the labels at once, before any menu bar is
                    // looked at.
                    return View::array({buttonLabel(buttons, 0), buttonLabel(buttons, 1)});
                }
            }
    std::vector<const json*> bars;
    collectMenuBars(tree, bars);
    const json* bar = nullptr;
    for (const json* b : bars) {
        const json state = b->value("state", json::object());
        // A bar without an owner reads as owner 0, and so does a missing foreground window. The
        // test for 0 keeps the two from matching each other.
        if (foreground != 0 && state.value("owner", std::uintmax_t{0}) == foreground) {
            bar = b;
            break;
        }
    }
    // With no bar owned by the foreground window, the first one collected, which is the frontmost,
    // supplies the labels.
    if (bar == nullptr && !bars.empty()) bar = bars.front();
    if (bar == nullptr) return View::array({"", ""});
    const json state = bar->value("state", json::object());
    const json buttons = state.value("buttons", json::array());
    return View::array({buttonLabel(buttons, 0), buttonLabel(buttons, 1)});
}

View screenView(const json& tree) {
    View screen = View::object();
    screen["windows"] = visibleWindows(tree);
    screen["menus"] = openMenus(tree);
    screen["softkeys"] = softkeyLabels(tree);
    return screen;
}

} // namespace tapvane::screen
