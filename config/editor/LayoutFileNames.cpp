/*
 * Works on strings alone: one function settles the name a typed text is saved under, the other
 * turns a file list into menu items.
 */
#include "config/editor/LayoutFileNames.h"

#include "shared/TextCase.h"

namespace tapvane::editor {

std::u16string saveAsFileName(std::u16string_view typed) {
    std::u16string name(typed);
    if (name.empty()) return name;
    // A final dot leaves an empty extension, so "a." becomes "a..lay", while "a.LAY" stays as
    // typed.
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos ||
        !equalsIgnoringCase(std::u16string_view(name).substr(dot + 1), kLayoutExtension))
        name += u".lay";
    return name;
}

KeymapMenu keymapMenu(const std::vector<std::u16string>& files, std::u16string_view current) {
    KeymapMenu menu;
    if (files.empty()) {
        menu.items.push_back({kNoKeymapFiles, std::u16string(kNoKeymapFilesText)});
        return menu;
    }
    UINT id = kFirstKeymapFile;
    for (const std::u16string& file : files) {
        if (id > kLastKeymapFile) break;
        // The first match keeps the check; a current file beyond the last id leaves it unset.
        if (!menu.checked && equalsIgnoringCase(file, current)) menu.checked = id;
        menu.items.push_back({id, file});
        ++id;
    }
    return menu;
}

} // namespace tapvane::editor
