// The rows of the open-file dialog: one FileEntry per file or folder of the folder shown, the Size
// column's text and the column sorts.
#pragma once

#include "ui/String.h"

#include <ce/types.h>

#include <cstdint>
#include <vector>

namespace vela {

struct FileEntry {
    int iconIndex = -1; // -1 until the shell has been asked
    bool isDirectory = false;
    std::uint32_t size = 0; // the low 32 bits of the file's size
    FILETIME lastWrite{};
    String name;
    String extension; // from the last "." of name; empty without one
    String typeName;  // empty until the shell has been asked

    bool isParent() const { return name == u".."; }
};

// A FileEntry for a name found by the file enumeration.
FileEntry MakeFileEntry(std::u16string_view name, bool isDirectory, std::uint32_t size, FILETIME lastWrite);

// The entries of the folder shown, in row order. It grows by doubling from one slot, up to kMaxEntries.
class FileEntries {
public:
    static constexpr std::size_t kMaxEntries = 0x3FFFFFF;

    // False, with nothing stored, when the array is full.
    bool append(FileEntry entry);
    void appendAll(std::vector<FileEntry>& side);
    void removeAll() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    FileEntry& operator[](std::size_t i) { return entries_[i]; }
    const FileEntry& operator[](std::size_t i) const { return entries_[i]; }
    std::vector<FileEntry>& items() { return entries_; }

private:
    std::vector<FileEntry> entries_;
};

// The Size column: "%uB" up to 1000, then "%.2fK", "%.2fM" and "%.2fG" in decimal units.
String FormatSize(std::uint32_t size);

// Which column the rows were last sorted by, and how; 0 = not sorted since the folder was shown.
enum SortState : int {
    SORT_NONE = 0,
    SORT_NAME_ASCENDING = 1,
    SORT_NAME_DESCENDING = 2,
    SORT_SIZE_ASCENDING = 10,
    SORT_SIZE_DESCENDING = 20,
    SORT_TYPE_ASCENDING = 100,
    SORT_TYPE_DESCENDING = 200,
    SORT_TIME_ASCENDING = 1000,
    SORT_TIME_DESCENDING = 2000,
};

// The sort a click on `column` asks for after `current`: descending when the column is sorted ascending
// already, else ascending; SORT_NONE for a column that does not sort.
int NextSortState(int current, int column);
// Orders the entries for a sort state: folders before files and ".." first among its kind, whatever the
// direction, then the column's key.
void SortFileEntries(std::vector<FileEntry>& entries, int sortState);

} // namespace vela
