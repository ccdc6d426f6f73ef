#include "device/image/DeviceImage.h"

namespace tapvane::image {
namespace {

std::u16string quoted(std::u16string_view path) { return u"\"" + std::u16string(path) + u"\""; }

// The Start Menu's entries: the name the menu shows (the shortcut's file name) and the program.
struct MenuEntry {
    std::u16string_view name;
    std::u16string_view program;
};
constexpr MenuEntry kStartMenu[] = {
    {u"Notes", kNotesPath},
    {u"Tapvane Lite", kConfigPath},
};

} // namespace

DeviceImagePlan deviceImagePlan(const std::function<bool(std::u16string_view path)>& hasProgram,
                                ImageParts parts) {
    DeviceImagePlan plan;
    plan.folders = {
        u"\\Windows",
        u"\\Windows\\Start Menu",
        std::u16string(kProgramsFolder),
        u"\\Windows\\StartUp",
        u"\\My Documents",
        std::u16string(kLayoutFolder),
        u"\\Program Files",
        std::u16string(kInstallFolder),
    };
    for (auto path : {kHomePath, kNotesPath, kHelpPath, kServicePath, kConfigPath, kPickerLibraryPath})
        if (hasProgram(path)) plan.programs.emplace_back(path);

    // The service starts with the device, as the configuration program sets it up with "Enable on Reset".
    if (parts.startUpShortcut)
        plan.shortcuts.push_back(
            {std::u16string(kStartUpShortcut), quoted(kServicePath), std::u16string(kServicePath)});
    for (const auto& entry : kStartMenu) {
        if (!hasProgram(entry.program)) continue;
        plan.shortcuts.push_back(
            {std::u16string(kProgramsFolder) + u"\\" + std::u16string(entry.name) + u".lnk", quoted(entry.program),
             std::u16string(entry.program), true});
    }

    if (parts.userFiles) {
        plan.layouts = sampleLayouts();
        plan.currentLayout = plan.layouts.front().fileName;
        plan.defaultSettings = true;
    }
    return plan;
}

} // namespace tapvane::image
