// A help document laid out for the screen in the device's fixed-width font: lines of at most a given
// number of columns, broken between words, with the styles and links of their pieces.
#pragma once

#include "device/programs/help/HelpDocument.h"

#include <string>
#include <vector>

namespace tapvane::help {

enum class LineStyle { Heading1, Heading2, Heading3, Paragraph, ListItem, Term, Definition, Blank };

// A piece of a line: columns [start, start + length) of the line's text.
struct LineSpan {
    int start = 0;
    int length = 0;
    bool bold = false;
    int link = -1;
};

struct HelpLine {
    LineStyle style = LineStyle::Blank;
    int indent = 0; // columns before the text
    std::u16string text;
    std::vector<LineSpan> spans;
};

struct HelpLayout {
    std::vector<HelpLine> lines;
    std::vector<int> blockLines; // the first line of each block
    std::vector<int> linkFirst;  // the first and last line of each link; -1 for a link with no text
    std::vector<int> linkLast;

    // The line an anchor of the document points at: the first line of its block, or the last line for an
    // anchor after the last block; -1 for a name the document does not have.
    int anchorLine(const HelpDocument& document, const std::u16string& name) const;
};

// Lays the document out in `columns` columns (at least 8): no line's indent and text together are wider.
// Blocks are parted by a blank line, except the items of a list and a term from its definition; list
// items are indented by their depth (at most half a line) with their marker hanging in front; words
// longer than a line are cut.
HelpLayout layoutHelpDocument(const HelpDocument& document, int columns);

} // namespace tapvane::help
