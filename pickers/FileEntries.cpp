/*
 * Builds, stores, formats and sorts the rows of a folder listing. MakeFileEntry makes a row from
 * one enumerated name, and FileEntries holds the rows up to a fixed limit. NextSortState turns a
 * column click into a sort state that SortFileEntries carries out. An entry's index is its row
 * number, so sorting moves the entries themselves.
 */
#include "pickers/FileEntries.h"

#include "pickers/FolderPaths.h"

#include <ce/locale.h>

#include <algorithm>
#include <cstdio>

namespace vela {

FileEntry MakeFileEntry(std::u16string_view name, bool isDirectory, std::uint32_t size, FILETIME lastWrite) {
    FileEntry entry;
    entry.isDirectory = isDirectory;
    entry.size = size;
    entry.lastWrite = lastWrite;
    entry.name = name;
    // The dot is left out: "a.tar.gz" gives "gz". A name without a dot needs its own case, since
    // substr(1) of an empty view throws.
    entry.extension = ExtensionOf(name).empty() ? std::u16string_view() : ExtensionOf(name).substr(1);
    return entry;
}

bool FileEntries::append(FileEntry entry) {
    if (entries_.size() >= kMaxEntries) return false;
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.empty() ? 1 : entries_.size() * 2);
    entries_.push_back(std::move(entry));
    return true;
}

// Entries that no longer fit are dropped: the side list ends up empty either way.
void FileEntries::appendAll(std::vector<FileEntry>& side) {
    for (auto& entry : side)
        if (!append(std::move(entry))) break;
    side.clear();
}

// Each bound still belongs to the smaller unit: 1000 gives "1000B", 1001 gives "1.00K" and 1500000
// gives "1.50M".
String FormatSize(std::uint32_t size) {
    char text[32];
    // Multiplying, not dividing, as the figures have always been shown.
    if (size <= 1000) std::snprintf(text, sizeof text, "%uB", size);
    else if (size <= 1000000) std::snprintf(text, sizeof text, "%.2fK", size * 0.001);
    else if (size <= 1000000000) std::snprintf(text, sizeof text, "%.2fM", size * 0.000001);
    else std::snprintf(text, sizeof text, "%.2fG", size * 0.000000001);
    std::u16string wide;
    for (const char* c = text; *c != 0; ++c) wide.push_back(static_cast<char16_t>(*c));
    return String(wide);
}

namespace {

struct ColumnSort {
    int ascending;
    int descending;
};
// Indexed by column number, so the order must match the dialog's columns.
constexpr ColumnSort kColumnSorts[] = {
    {SORT_NAME_ASCENDING, SORT_NAME_DESCENDING},
    {SORT_SIZE_ASCENDING, SORT_SIZE_DESCENDING},
    {SORT_TYPE_ASCENDING, SORT_TYPE_DESCENDING},
    {SORT_TIME_ASCENDING, SORT_TIME_DESCENDING},
};

// The column key alone: negative, zero or positive.
int compareKey(const FileEntry& a, const FileEntry& b, int ascendingState) {
    switch (ascendingState) {
    case SORT_NAME_ASCENDING: return a.name.view().compare(b.name.view());
    case SORT_SIZE_ASCENDING: return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    // By extension, which is set from the start; typeName stays empty until the row is shown.
    case SORT_TYPE_ASCENDING: return a.extension.view().compare(b.extension.view());
    case SORT_TIME_ASCENDING: return CompareFileTime(&a.lastWrite, &b.lastWrite);
    default: return 0;
    }
}

} // namespace

int NextSortState(int current, int column) {
    if (column < 0 || column >= static_cast<int>(std::size(kColumnSorts))) return SORT_NONE;
    const ColumnSort& sort = kColumnSorts[column];
    return current == sort.ascending ? sort.descending : sort.ascending;
}

void SortFileEntries(std::vector<FileEntry>& entries, int sortState) {
    int ascending = sortState;
    bool descending = false;
    for (const auto& sort : kColumnSorts)
        if (sortState == sort.descending) {
            ascending = sort.ascending;
            descending = true;
        }
    std::sort(entries.begin(), entries.end(), [&](const FileEntry& a, const FileEntry& b) {
        if (a.isDirectory != b.isDirectory) return a.isDirectory;
        if (a.isParent() != b.isParent()) return a.isParent();
        const int key = compareKey(a, b, ascending);
        // Both directions stay strict, as std::sort requires: equal keys give false either way.
        // Their order among themselves is not fixed.
        return descending ? key > 0 : key < 0;
    });
}

} // namespace vela
