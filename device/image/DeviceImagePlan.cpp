#include "device/image/DeviceImage.h"

namespace tapvane::image {
namespace {

std::u16string quoted(std::u16string_view path) { return u"\"" + std::u16string(path) + u"\""; }

// The Start Menu's entries, in sub-folders as the shell lays them out: the name the menu shows (the
// shortcut's path under Programs), the program, and the shortcut's target when it is more than the quoted
// program: arguments, or a shell application of the Rai table.
struct MenuEntry {
    std::u16string_view name;
    std::u16string_view program;
    std::u16string_view target = {};
};
constexpr std::u16string_view kAccessoriesFolder = u"\\Windows\\Start Menu\\Programs\\Accessories";
constexpr std::u16string_view kNotesApplication = u":NOTES";
constexpr MenuEntry kStartMenu[] = {
    {u"Notes", kNotesPath},
    {u"Tapvane Lite", kConfigPath},
    {u"Accessories\\Notes", kNotesPath, kNotesApplication},
    {u"Accessories\\Tapvane Lite Help", kHelpPath, u"\"\\Windows\\peghelp.exe\" file:TapvaneLite.htm"},
};

// Folders and files of the user's own, for the file pickers to show.
constexpr std::u16string_view kDocumentFolders[] = {
    u"\\My Documents\\Personal",
    u"\\My Documents\\Personal\\Letters",
    u"\\My Documents\\Templates",
};
struct DocumentEntry {
    std::u16string_view path;
    std::string_view text;
};
constexpr DocumentEntry kDocuments[] = {
    {u"\\My Documents\\Personal\\Shopping list.txt", "Milk\r\nBread\r\nApples\r\n"},
    {u"\\My Documents\\Personal\\Letters\\Thank you.txt", "Thank you for the lovely evening.\r\n"},
    {u"\\My Documents\\Templates\\Memo.txt", "To:\r\nFrom:\r\nSubject:\r\n\r\n"},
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
        std::u16string(kAccessoriesFolder),
    };
    for (auto path : {kHomePath, kNotesPath, kHelpPath, kServicePath, kConfigPath})
        if (hasProgram(path)) plan.programs.emplace_back(path);
    if (auto library = pickerLibraryFile()) plan.libraries.push_back({std::u16string(kPickerLibraryPath), *library});
    if (hasProgram(kNotesPath))
        plan.shellApplications.push_back({std::u16string(kNotesApplication), quoted(kNotesPath)});

    // The service starts with the device, as the configuration program sets it up with "Enable on Reset".
    if (parts.startUpShortcut)
        plan.shortcuts.push_back(
            {std::u16string(kStartUpShortcut), quoted(kServicePath), std::u16string(kServicePath)});
    for (const auto& entry : kStartMenu) {
        if (!hasProgram(entry.program)) continue;
        plan.shortcuts.push_back({std::u16string(kProgramsFolder) + u"\\" + std::u16string(entry.name) + u".lnk",
                                  entry.target.empty() ? quoted(entry.program) : std::u16string(entry.target),
                                  std::u16string(entry.program), true});
    }

    if (parts.userFiles) {
        plan.layouts = sampleLayouts();
        plan.currentLayout = plan.layouts.front().fileName;
        plan.defaultSettings = true;
        for (auto folder : kDocumentFolders) plan.folders.emplace_back(folder);
        for (const auto& document : kDocuments)
            plan.documents.push_back({std::u16string(document.path), std::string(document.text)});
    }
    return plan;
}

} // namespace tapvane::image
