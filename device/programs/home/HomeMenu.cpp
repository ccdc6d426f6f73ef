/*
 * Builds a sorted list of programs from shortcut file names and keeps one index into it as the
 * selection. load replaces the list and looks for the selected name again; moveUp and moveDown
 * then shift the index within its bounds. selected_ stays 0 for an empty list, so selectedEntry
 * tests for emptiness before indexing.
 */
#include "device/programs/home/HomeMenu.h"

#include <algorithm>

namespace tapvane::home {
namespace {

constexpr std::u16string_view kShortcutExtension = u".lnk";

// Folds only A to Z; accented and other letters compare as they are.
char16_t fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
    // Without this test the iterator below would start before the text.
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char16_t a, char16_t b) { return fold(a) == fold(b); });
}

bool lessIgnoringCase(const HomeEntry& a, const HomeEntry& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

} // namespace

void HomeMenu::load(std::u16string_view folder, const std::vector<std::u16string>& fileNames) {
    // Keep the selected program selected across a reload when it is still there.
    const std::u16string previous = selectedEntry() ? selectedEntry()->name : u"";
    // The selected name was copied above because this destroys the entries.
    entries_.clear();
    for (const auto& file : fileNames) {
        // A file named just ".lnk" is left out too, as its name would be empty.
        if (file.size() <= kShortcutExtension.size() || !endsWithIgnoringCase(file, kShortcutExtension)) continue;
        entries_.push_back({file.substr(0, file.size() - kShortcutExtension.size()),
                            std::u16string(folder) + u"\\" + file});
    }
    // Names that differ only in case keep the order in which they came.
    std::stable_sort(entries_.begin(), entries_.end(), lessIgnoringCase);
    auto kept = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.name == previous; });
    // When the program is gone, the selection returns to the first entry.
    selected_ = kept == entries_.end() ? 0 : static_cast<int>(kept - entries_.begin());
}

const HomeEntry* HomeMenu::selectedEntry() const {
    return entries_.empty() ? nullptr : &entries_[static_cast<std::size_t>(selected_)];
}

bool HomeMenu::moveUp() {
    if (selected_ <= 0) return false;
    --selected_;
    return true;
}

bool HomeMenu::moveDown() {
    if (entries_.empty() || selected_ + 1 >= static_cast<int>(entries_.size())) return false;
    ++selected_;
    return true;
}

} // namespace tapvane::home
