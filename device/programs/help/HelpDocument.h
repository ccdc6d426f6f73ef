// A help document: the small part of HTML that help files use (a title, headings, paragraphs, lists,
// definition lists, bold text and links), read into blocks of styled text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::help {

enum class BlockKind { Heading1, Heading2, Heading3, Paragraph, ListItem, Term, Definition };

// A piece of a block's text with one style: plain or bold, and the link it belongs to (-1 for none).
struct TextRun {
    std::u16string text;
    bool bold = false;
    int link = -1;
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int depth = 0;         // list nesting: 1 for an item of a top-level list
    std::u16string marker; // "•" or "3." before a list item's text
    std::vector<TextRun> runs;
};

struct HelpDocument {
    std::u16string title;
    std::vector<Block> blocks;
    std::vector<std::u16string> links;             // each link's target (href), in document order
    std::map<std::u16string, std::size_t> anchors; // a name or id and the block it stands in
};

// Reads the document's HTML. Unknown elements are read for their text only; the contents of <script>
// and <style> are dropped; character references (&amp; &#233; &#xE9;) are decoded and unknown ones left
// as written. Nothing in the text makes it fail.
HelpDocument parseHelpDocument(std::u16string_view html);

} // namespace tapvane::help
