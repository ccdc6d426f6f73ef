#include "device/emulator/ScreenModel.h"

#include "device/screen/ScreenView.h"

namespace tapvane::emulator {
namespace {

using nlohmann::json;

// The shared window view, with the children back to front as the page paints them, hidden ones left
// out, and the fields the page knows windows by.
json pageWindow(const json& window) {
    screen::ViewOptions options;
    options.order = screen::ChildOrder::BackToFront;
    options.hiddenChildren = false;
    options.decorate = [](const json& device, screen::View& view) {
        view["id"] = device.value("handle", 0);
        view["title"] = device.value("title", "");
        view["style"] = device.value("style", 0);
        if (device.contains("caret")) view["caret"] = device["caret"];
    };
    return screen::windowView(window, options);
}

// The first window, depth first, for which `flag` is set.
const json* findFlagged(const json& windows, const char* flag) {
    if (!windows.is_array()) return nullptr;
    for (const auto& w : windows) {
        if (!w.is_object()) continue;
        if (w.value(flag, false)) return &w;
        if (const auto it = w.find("children"); it != w.end())
            if (const json* inner = findFlagged(*it, flag)) return inner;
    }
    return nullptr;
}

} // namespace

json screenFromWindowTree(const json& tree, const std::string& clock) {
    json screen{{"title", ""}, {"foreground", 0}, {"clock", clock}, {"windows", json::array()}};
    if (!tree.is_array()) return screen;
    std::string frontTitle; // the frontmost visible window that has a title
    for (auto window = tree.rbegin(); window != tree.rend(); ++window) {
        if (!window->is_object()) continue;
        if (window->value("foreground", false)) {
            screen["title"] = window->value("title", "");
            screen["foreground"] = window->value("handle", 0);
        }
        if (!window->value("visible", false)) continue;
        screen["windows"].push_back(pageWindow(*window));
        if (std::string title = window->value("title", ""); !title.empty()) frontTitle = std::move(title);
    }
    // A popup menu or another untitled window in front leaves the title of the program it belongs to.
    if (screen["title"] == "") screen["title"] = frontTitle;
    return screen;
}

std::string keyboardTargetProgram(const json& tree) {
    const json* target = findFlagged(tree, "focus");
    if (!target) target = findFlagged(tree, "foreground");
    return target ? target->value("processPath", "") : "";
}

} // namespace tapvane::emulator
