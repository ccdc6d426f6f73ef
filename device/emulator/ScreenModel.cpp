#include "device/emulator/ScreenModel.h"

namespace tapvane::emulator {
namespace {

using nlohmann::json;

// Copies the fields the page uses, under the page's names, with the children back to front.
json pageWindow(const json& window) {
    json out = json::object();
    out["id"] = window.value("handle", 0);
    out["class"] = window.value("class", "");
    out["title"] = window.value("title", "");
    out["style"] = window.value("style", 0);
    out["rect"] = window.contains("rect") ? window["rect"] : json::array({0, 0, 0, 0});
    out["visible"] = true;
    out["enabled"] = window.value("enabled", true);
    out["focused"] = window.value("focus", false);
    if (window.contains("caret")) out["caret"] = window["caret"];
    out["state"] = window.contains("state") ? window["state"] : json::object();
    json children = json::array();
    if (const auto it = window.find("children"); it != window.end() && it->is_array()) {
        for (auto child = it->rbegin(); child != it->rend(); ++child)
            if (child->is_object() && child->value("visible", false)) children.push_back(pageWindow(*child));
    }
    out["children"] = std::move(children);
    return out;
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

} // namespace tapvane::emulator
