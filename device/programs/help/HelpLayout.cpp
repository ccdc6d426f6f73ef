/*
 * Breaks a help document's blocks into lines for a given number of columns. Each block's marker
 * and runs are joined into one styled text, which BlockLines wraps between words and cuts into
 * spans of equal style. The layout also records the line where each block starts and the first and
 * last line of each link, so that anchors and links can be found by line.
 */
#include "device/programs/help/HelpLayout.h"

#include <algorithm>

namespace tapvane::help {
namespace {

constexpr int kListIndent = 2; // columns a nested list moves in

// A block's text with the style of each unit.
struct StyledText {
    std::u16string text;
    std::vector<bool> bold;
    std::vector<int> link;

    // The three members grow together, so one index gives a unit and its style; endLine relies on
    // that.
    void add(std::u16string_view piece, bool isBold, int linkIndex) {
        text += piece;
        bold.insert(bold.end(), piece.size(), isBold);
        link.insert(link.end(), piece.size(), linkIndex);
    }
};

LineStyle styleOf(BlockKind kind) {
    switch (kind) {
    case BlockKind::Heading1:
        return LineStyle::Heading1;
    case BlockKind::Heading2:
        return LineStyle::Heading2;
    case BlockKind::Heading3:
        return LineStyle::Heading3;
    case BlockKind::ListItem:
        return LineStyle::ListItem;
    case BlockKind::Term:
        return LineStyle::Term;
    case BlockKind::Definition:
        return LineStyle::Definition;
    case BlockKind::Paragraph:
        break;
    }
    return LineStyle::Paragraph;
}

// Lines of one block: `first` columns of indent on the first line, `hanging` on the others.
class BlockLines {
public:
    BlockLines(const StyledText& source, LineStyle style, int first, int hanging, int columns)
        : source_(source), style_(style), first_(first), hanging_(hanging), columns_(columns) {}

    std::vector<HelpLine> lay() {
        std::size_t at = 0;
        const std::u16string& text = source_.text;
        // The comparison includes the end, so an empty text or one after a final break still
        // yields a line: "a\n\nb" gives three lines, the middle one empty.
        while (at <= text.size()) {
            const std::size_t end = std::min(text.find(u'\n', at), text.size());
            layParagraph(at, end);
            at = end + 1;
        }
        return std::move(lines_);
    }

private:
    // The first line's indent applies until a line has been finished. At least one column is left,
    // so cutting a long word makes progress.
    int width() const { return std::max(1, columns_ - (lines_.empty() ? first_ : hanging_)); }

    // Units [from, to) with no forced break inside, broken between words.
    void layParagraph(std::size_t from, std::size_t to) {
        const std::u16string& text = source_.text;
        std::size_t at = from;
        while (at < to) {
            if (text[at] == u' ') {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < to && text[end] != u' ')
                ++end;
            placeWord(at, end);
            at = end;
        }
        endLine();
    }

    void placeWord(std::size_t from, std::size_t to) {
        while (from < to) {
            // With 10 columns, a 6-unit word leaves 4; a 5-unit word needs 6 with its space, so
            // the line is ended and the word tried again on an empty one. A 25-unit word is cut
            // into 10, 10 and 5.
            const int room = width() - length_;
            const auto word = static_cast<int>(to - from);
            const int gap = pieces_.empty() ? 0 : 1;
            if (word + gap <= room) {
                // The unit before is a space here: after a cut the line is full, so the rest of a
                // word cannot reach this branch while pieces are waiting.
                if (gap) add(from - 1, from); // the space before the word, with its own style
                add(from, to);
                return;
            }
            if (!pieces_.empty()) {
                endLine();
                continue;
            }
            // A word longer than a whole line is cut where the line ends.
            add(from, from + static_cast<std::size_t>(room));
            from += static_cast<std::size_t>(room);
        }
    }

    void add(std::size_t from, std::size_t to) {
        pieces_.push_back({from, to});
        length_ += static_cast<int>(to - from);
    }

    // Ends the line being filled; an empty one stands for an empty line between two line breaks.
    void endLine() {
        HelpLine line;
        line.style = style_;
        line.indent = lines_.empty() ? first_ : hanging_;
        for (const auto& [from, to] : pieces_) {
            for (std::size_t i = from; i < to; ++i) {
                const bool bold = source_.bold[i];
                const int link = source_.link[i];
                // The span starts at the text's length before the unit is added, and grows by one
                // per unit.
                if (line.spans.empty() || line.spans.back().bold != bold || line.spans.back().link != link)
                    line.spans.push_back({static_cast<int>(line.text.size()), 0, bold, link});
                line.text += source_.text[i];
                ++line.spans.back().length;
            }
        }
        lines_.push_back(std::move(line));
        pieces_.clear();
        length_ = 0;
    }

    // A reference, so the styled text must outlive this object.
    const StyledText& source_;
    LineStyle style_;
    int first_, hanging_, columns_;
    std::vector<HelpLine> lines_;
    std::vector<std::pair<std::size_t, std::size_t>> pieces_;
    int length_ = 0;
};

// Blocks that follow each other without a blank line: the items of a list, a term and its definition.
bool runsOn(BlockKind previous, BlockKind next) {
    return (previous == BlockKind::ListItem && next == BlockKind::ListItem) ||
           (previous == BlockKind::Term && next == BlockKind::Definition);
}

} // namespace

int HelpLayout::anchorLine(const HelpDocument& document, const std::u16string& name) const {
    const auto found = document.anchors.find(name);
    if (found == document.anchors.end()) return -1;
    // An anchor after the last block has an index past blockLines and leads to the last line. An
    // unknown name gives -1.
    if (found->second < blockLines.size()) return blockLines[found->second];
    return lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
}

HelpLayout layoutHelpDocument(const HelpDocument& document, int columns) {
    // With the indent limit below, this leaves at least 4 columns for text.
    columns = std::max(columns, 8);
    HelpLayout layout;
    for (std::size_t b = 0; b < document.blocks.size(); ++b) {
        const Block& block = document.blocks[b];
        if (b > 0 && !runsOn(document.blocks[b - 1].kind, block.kind)) layout.lines.push_back(HelpLine{});
        // Taken after the blank line is added, so an anchor leads to the block's own first line.
        layout.blockLines.push_back(static_cast<int>(layout.lines.size()));

        // An item's depth counts its own list, so a top-level item starts at column 0 and an item
        // at depth 2 at column 2. Other blocks inside a top-level list start at column 2.
        const int nesting =
            kListIndent * std::max(0, block.depth - (block.kind == BlockKind::ListItem ? 1 : 0));
        StyledText text;
        int first = nesting, hanging = nesting;
        if (block.kind == BlockKind::ListItem) {
            text.add(block.marker + u" ", false, -1);
            // Later lines align with the text after the marker: "3." plus its space gives 3
            // columns, "12." gives 4.
            hanging = nesting + static_cast<int>(block.marker.size()) + 1;
        } else if (block.kind == BlockKind::Definition) {
            first = hanging = nesting + kListIndent;
        }
        for (const TextRun& run : block.runs)
            text.add(run.text, run.bold, run.link);
        // However deep the nesting, half of each line is left for the text.
        first = std::min(first, columns / 2);
        hanging = std::min(hanging, columns / 2);
        for (HelpLine& line : BlockLines(text, styleOf(block.kind), first, hanging, columns).lay())
            layout.lines.push_back(std::move(line));
    }

    // A link whose text is empty appears in no span and keeps -1 in both lists.
    layout.linkFirst.assign(document.links.size(), -1);
    layout.linkLast.assign(document.links.size(), -1);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        for (const LineSpan& span : layout.lines[i].spans) {
            if (span.link < 0 || static_cast<std::size_t>(span.link) >= document.links.size()) continue;
            const auto link = static_cast<std::size_t>(span.link);
            if (layout.linkFirst[link] < 0) layout.linkFirst[link] = static_cast<int>(i);
            layout.linkLast[link] = static_cast<int>(i);
        }
    }
    return layout;
}

} // namespace tapvane::help
