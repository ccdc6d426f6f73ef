// The home screen's list: the programs of the Start Menu, by the names of their shortcuts, with one of
// them selected. Pure data; the home window moves the selection with Up and Down and starts the
// selected program with Action.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tapvane::home {

struct HomeEntry {
    std::u16string name;     // the shortcut's file name without ".lnk"
    std::u16string shortcut; // the shortcut's device path, which the shell starts
};

class HomeMenu {
public:
    // Entries from the Start Menu folder's shortcut file names; other files are left out. Sorted by name
    // without regard to case, as the shell lists them.
    void load(std::u16string_view folder, const std::vector<std::u16string>& fileNames);

    const std::vector<HomeEntry>& entries() const { return entries_; }
    // -1 when the list is empty.
    int selected() const { return entries_.empty() ? -1 : selected_; }
    const HomeEntry* selectedEntry() const;

    // Up and Down stop at the ends of the list. Answer whether the selection moved.
    bool moveUp();
    bool moveDown();

private:
    std::vector<HomeEntry> entries_;
    int selected_ = 0;
};

} // namespace tapvane::home
