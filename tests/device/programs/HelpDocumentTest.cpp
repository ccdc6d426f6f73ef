/*
 * Follows a help document from its bytes to the screen: decoding the text, parsing HTML into
 * blocks of runs, breaking the blocks into lines of a given width, and moving a page-high view
 * over those lines. Links are known by their index in the document throughout, so a run, a line
 * span and the view's selection can all refer to the same one. Anchors are stored as block indexes
 * and become line numbers only through the layout. Helpers turn blocks and lines into short
 * strings, so that expected results can be written as text. The last test runs the real help
 * document through the same steps.
 */
#include "device/programs/help/HelpDocument.h"
#include "device/programs/help/HelpFiles.h"
#include "device/programs/help/HelpLayout.h"
#include "device/programs/help/HelpRom.h"
#include "device/programs/help/HelpView.h"
#include "device/programs/help/HelpViewer.h"

#include "storage/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tapvane::help {
namespace {

// Text that cannot be converted becomes a visible phrase, so a bad conversion shows up as a
// mismatch instead of stopping the test.
std::string utf8(std::u16string_view text) {
    return ce::storage::toUtf8(text).value_or("(not UTF-16)");
}
std::u16string utf16(std::string_view text) {
    return ce::storage::toUtf16(text).value_or(u"(not UTF-8)");
}

// A block as one line of text: its kind, depth and marker, then its runs, bold in *stars* and links in
// [brackets] with their index.
std::string show(const Block& block) {
    // Indexed by the value of the block's kind, so the order must match the enumeration.
    static const char* const kinds[] = {"h1", "h2", "h3", "p", "li", "dt", "dd"};
    std::string out = kinds[static_cast<int>(block.kind)];
    // Depth 0 is left out, so a paragraph shows as "p" and an item of an outer list as "li1".
    if (block.depth) out += std::to_string(block.depth);
    if (!block.marker.empty()) out += " " + utf8(block.marker);
    out += ":";
    for (const TextRun& run : block.runs) {
        std::string text = utf8(run.text);
        if (run.bold) text = "*" + text + "*";
        // The brackets go around the stars, so a bold run inside link 0 reads "[0:*x*]".
        if (run.link >= 0) text = "[" + std::to_string(run.link) + ":" + text + "]";
        out += text;
    }
    return out;
}

std::vector<std::string> blocksOf(std::string_view html) {
    std::vector<std::string> out;
    for (const Block& block : parseHelpDocument(utf16(html)).blocks)
        out.push_back(show(block));
    return out;
}

struct ParseCase {
    const char* name;
    const char* html;
    std::vector<std::string> blocks;
};

// Spaces collapse across runs but stay at the joins: "See " keeps its space outside the link and
// "the " keeps it before the bold run. A reference without its semicolon, such as "&amp" at the
// end, stays as written, while one to a lone surrogate such as &#xD800; becomes U+FFFD. In the
// script case, "a<b" would open a bold tag if scripts were parsed as markup.
const ParseCase kParseCases[] = {
    {"headings and paragraphs, spaces collapsed",
     "<h1>A  title</h1>\n<p> Some\n text. </p><h3>Small</h3>",
     {"h1:A title", "p:Some text.", "h3:Small"}},
    {"text outside any block is a paragraph",
     "Loose <b>bold</b> words<p>next</p>",
     {"p:Loose *bold* words", "p:next"}},
    {"bullets and numbers, nested lists deeper",
     "<ul><li>one<ol><li>first</li><li>second</li></ol></li><li>two</li></ul>",
     {"li1 \u2022:one", "li2 1.:first", "li2 2.:second", "li1 \u2022:two"}},
    {"a definition list", "<dl><dt>Term</dt><dd>What it means</dd></dl>", {"dt:Term", "dd:What it means"}},
    {"links and bold runs keep their pieces",
     "<p>See <a href=\"#x\">the <b>x</b> part</a> now</p>",
     {"p:See [0:the ][0:*x*][0: part] now"}},
    {"character references, and unknown ones as written",
     "<p>a &amp; b &lt;c&gt; &#233;&#x263A; &bogus; &#xD800; &amp</p>",
     {"p:a & b <c> \u00e9\u263a &bogus; \ufffd &amp"}},
    {"a '<' that starts no tag is text", "<p>1 < 2 <3</p>", {"p:1 < 2 <3"}},
    {"scripts, styles, comments and declarations leave nothing",
     "<!DOCTYPE html><style>p{}</style><script>if (a<b) x();</script><!-- <p>no</p> --><p>yes</p>",
     {"p:yes"}},
    {"line breaks inside a block, none at its end", "<p>one<br>two<br><br></p>", {"p:one\ntwo"}},
    {"empty blocks disappear", "<p> </p><h2></h2><ul><li></li></ul>", {}},
    {"the head's text is no block", "<head><title>T</title><meta x></head><body>B</body>", {"p:B"}},
    {"unclosed markup at the end", "<p>text <a href=\"#", {"p:text"}},
};

TEST(HelpDocumentTest, ReadsTheBlocksOfTheDocument) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocksOf(c.html), c.blocks);
    }
}

// The input mixes quoted and unquoted attributes, capital tag names, and anchors given by id as
// well as by name, all of which must be understood.
TEST(HelpDocumentTest, KeepsTheTitleTheLinksAndTheAnchors) {
    const HelpDocument doc = parseHelpDocument(
        u"<title>  Help\n of things </title><h1 id=top>Top</h1><p>go <a href='#end'>down</a> or "
        u"<A HREF=\"other.htm#x\">away</A></p><p><a name=\"middle\"></a>Middle</p><p id=\"end\">End</p>"
        u"<div id=\"tail\"></div>");
    EXPECT_EQ(doc.title, u"Help of things");
    EXPECT_EQ(doc.links, (std::vector<std::u16string>{u"#end", u"other.htm#x"}));
    EXPECT_EQ(doc.anchors.at(u"top"), 0u);
    // The named anchor comes before any text of its paragraph, yet it belongs to that paragraph,
    // the third block.
    EXPECT_EQ(doc.anchors.at(u"middle"), 2u);
    EXPECT_EQ(doc.anchors.at(u"end"), 3u);
    // The empty div makes no block, so its anchor gets 4, the number of blocks and one past the
    // last index.
    EXPECT_EQ(doc.anchors.at(u"tail"), 4u) << "after the last block";
}

// Lines as text, with their indent as leading dots.
std::vector<std::string> linesOf(const HelpLayout& layout) {
    std::vector<std::string> out;
    for (const HelpLine& line : layout.lines)
        out.push_back(std::string(static_cast<std::size_t>(line.indent), '.') + utf8(line.text));
    return out;
}

TEST(HelpLayoutTest, BreaksLinesBetweenWordsWithinTheColumns) {
    const HelpDocument doc = parseHelpDocument(
        u"<h1>Title</h1><p>one two three four five six</p><ul><li>alpha beta gamma</li><li>delta</li></ul>"
        u"<p>abcdefghijklmnopqrstuvwxyz</p><dl><dt>T</dt><dd>defined here</dd></dl><p>a<br><br>b</p>");
    // With 12 columns, "one two three" would need 13, so the line ends after "two", while "• alpha
    // beta" fits exactly. The 26-letter word is longer than any line and is cut into 12, 12 and 2.
    // Text under "T" is indented by 2, which leaves 10 columns and splits "defined here".
    const HelpLayout layout = layoutHelpDocument(doc, 12);
    EXPECT_EQ(linesOf(layout), (std::vector<std::string>{"Title",
                                                         "",
                                                         "one two",
                                                         "three four",
                                                         "five six",
                                                         "",
                                                         "\u2022 alpha beta",
                                                         "..gamma",
                                                         "\u2022 delta",
                                                         "",
                                                         "abcdefghijkl",
                                                         "mnopqrstuvwx",
                                                         "yz",
                                                         "",
                                                         "T",
                                                         "..defined",
                                                         "..here",
                                                         "",
                                                         "a",
                                                         "",
                                                         "b"}));
    for (const HelpLine& line : layout.lines) {
        EXPECT_LE(static_cast<int>(line.text.size()) + line.indent, 12) << utf8(line.text);
        // Adds up the spans seen so far. Each must start where the one before it ended, and
        // together they must reach the end of the text, so there is no gap or overlap. A blank
        // line passes with 0.
        int covered = 0;
        for (const LineSpan& span : line.spans) {
            EXPECT_EQ(span.start, covered) << "the pieces cover the line in order";
            covered += span.length;
        }
        EXPECT_EQ(covered, static_cast<int>(line.text.size()));
    }
    EXPECT_EQ(layout.lines[0].style, LineStyle::Heading1);
    EXPECT_EQ(layout.lines[7].style, LineStyle::ListItem);
    EXPECT_EQ(layout.lines[7].indent, 2) << "continued under the text, not the bullet";
    // The first line of each of the eight blocks. Blank lines separate paragraphs and lists, but
    // not the items at 6 and 8, nor the term at 14 from its definition at 15.
    EXPECT_EQ(layout.blockLines, (std::vector<int>{0, 2, 6, 8, 10, 14, 15, 18}));
}

// Without a limit, the indent of twelve nested lists would use up the whole width. It has to stop
// at 10 of the 20 columns.
TEST(HelpLayoutTest, DeepNestingLeavesHalfOfEachLineForTheText) {
    std::u16string html;
    for (int i = 0; i < 12; ++i)
        html += u"<ul><li>level";
    // Twenty digits cannot fit beside an indent, so the deepest item also has to cut a word in the
    // narrow space.
    html += u" 12345678901234567890";
    const HelpLayout layout = layoutHelpDocument(parseHelpDocument(html), 20);
    ASSERT_FALSE(layout.lines.empty());
    for (const HelpLine& line : layout.lines) {
        EXPECT_LE(line.indent, 10);
        EXPECT_LE(static_cast<int>(line.text.size()) + line.indent, 20) << utf8(line.text);
    }
}

TEST(HelpLayoutTest, ALinkOverTwoLinesKeepsItsPiecesAndAnchorsFindTheirLines) {
    const HelpDocument doc = parseHelpDocument(
        u"<p>Go to <a href=\"#b\">the second part</a>.</p><h2 id=\"b\">Second</h2><p id=x>x</p>");
    // "Go to the second" is 16 characters, too wide for 12, so the break falls inside the link.
    const HelpLayout layout = layoutHelpDocument(doc, 12);
    EXPECT_EQ(linesOf(layout),
              (std::vector<std::string>{"Go to the", "second part.", "", "Second", "", "x"}));
    EXPECT_EQ(layout.linkFirst, std::vector<int>{0});
    EXPECT_EQ(layout.linkLast, std::vector<int>{1});
    const LineSpan& first = layout.lines[0].spans.back();
    // "the" starts after the six characters of "Go to " and is 3 long. The space at the break
    // belongs to neither line.
    EXPECT_EQ((std::vector<int>{first.start, first.length, first.link}), (std::vector<int>{6, 3, 0}));
    const LineSpan& second = layout.lines[1].spans.front();
    // "second part" is 11 characters; the full stop after it is outside the link and so in another
    // span.
    EXPECT_EQ((std::vector<int>{second.start, second.length, second.link}), (std::vector<int>{0, 11, 0}));
    EXPECT_EQ(layout.anchorLine(doc, u"b"), 3);
    EXPECT_EQ(layout.anchorLine(doc, u"x"), 5);
    EXPECT_EQ(layout.anchorLine(doc, u"nowhere"), -1);
}

// Twenty numbered paragraphs, each one line, with links in paragraphs 1, 3, 12 and 19: 39 lines.
HelpView numberedView(int pageLines) {
    std::u16string html;
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        // Digits are ASCII, so widening them one by one gives valid UTF-16.
        const std::u16string number(n.begin(), n.end());
        const bool link = i == 1 || i == 3 || i == 12 || i == 19;
        html += u"<p id=\"p" + number + u"\">" +
                (link ? u"<a href=\"#p0\">link " + number + u"</a>" : u"text " + number) + u"</p>";
    }
    // A width of 20 keeps the longest text, "link 19", on one line, which the line numbers used by
    // the tests depend on.
    return HelpView(parseHelpDocument(html), 20, pageLines);
}

// The keys are pressed on a new view, and then the top line and the selected link are compared; -1
// means that no link is selected.
struct MoveCase {
    const char* name;
    std::string keys; // U D L R
    int top;
    int selected;
};

// Paragraph i is on line 2i, so the links are on lines 2, 6, 24 and 38; a page is 6 lines, the last top 33.
const MoveCase kMoves[] = {
    {"Down selects the first link on screen", "D", 0, 0},
    {"with the next link below the screen Down moves the text", "DD", 1, 0},
    {"Down selects the next link once it is on screen", "DDD", 1, 1},
    {"a selected link that leaves the screen is given up", "DDDDDDDDD", 7, -1},
    {"a link that comes onto the screen is selected next", std::string(21, 'D'), 19, -1},
    {"then Down selects it", std::string(22, 'D'), 19, 2},
    {"Up selects the previous link on screen", "DDDU", 1, 0},
    {"Up with none selected moves the text", "RU", 4, -1},
    {"Up at the top changes nothing", "U", 0, -1},
    {"Right moves a page less a line", "R", 5, -1},
    {"Right stops at the last page", "RRRRRRRRRR", 33, -1},
    {"Left comes back", "RRL", 5, -1},
    {"Down at the end with the last link selected stays", "RRRRRRRDDD", 33, 3},
};

TEST(HelpViewTest, TheKeysMoveTheTextAndTheSelection) {
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that no position or selection carries over.
        HelpView view = numberedView(6);
        for (char key : c.keys) {
            if (key == 'U')
                view.lineUp();
            else if (key == 'D')
                view.lineDown();
            else if (key == 'L')
                view.pageUp();
            else
                view.pageDown();
        }
        EXPECT_EQ(view.top(), c.top);
        EXPECT_EQ(view.selectedLink(), c.selected);
    }
}

TEST(HelpViewTest, ShowingALineClampsToTheLastPage) {
    HelpView view = numberedView(6);
    view.lineDown();
    // Paragraph 12 holds a link itself, but bringing it to the top does not select it.
    view.showLine(view.layout().anchorLine(view.document(), u"p12"));
    EXPECT_EQ(view.top(), 24);
    EXPECT_EQ(view.selectedLink(), -1);
    // A line beyond the end is accepted and ends at the last top, 39 - 6 = 33.
    view.showLine(1000);
    EXPECT_EQ(view.top(), view.lastTop());
    view.restore(2, 1);
    EXPECT_EQ(view.top(), 2);
    EXPECT_EQ(view.selectedLink(), 1);
    view.restore(20, 1);
    EXPECT_EQ(view.selectedLink(), -1) << "a link off screen is not restored";
}

// Quotes, outer spaces and the "file:" prefix are optional. A name without a leading backslash is
// looked for in \Windows, text after '#' becomes the anchor, and an empty argument opens the
// default help document.
TEST(HelpViewerTest, ArgumentsNameADocumentAndAPlace) {
    struct Case {
        std::u16string_view argument;
        std::u16string_view path;
        std::u16string_view anchor;
    };
    const Case cases[] = {
        {u"file:TapvaneLite.htm", u"\\Windows\\TapvaneLite.htm", u""},
        {u"\"file:TapvaneLite.htm#keycaps\"", u"\\Windows\\TapvaneLite.htm", u"keycaps"},
        {u"  file:\\My Documents\\a.htm ", u"\\My Documents\\a.htm", u""},
        {u"other.htm", u"\\Windows\\other.htm", u""},
        {u"", u"\\Windows\\TapvaneLite.htm", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.argument));
        const HelpRequest request = parseHelpArgument(c.argument);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.anchor, c.anchor);
    }
}

TEST(HelpViewerTest, DocumentBytesAreUtf8OrUtf16WithItsMark) {
    struct Case {
        const char* name;
        // The UTF-16 samples contain zero bytes, so they are built with an explicit length; a
        // plain literal would end at the first zero.
        std::string bytes;
        std::optional<std::u16string> text;
    };
    const Case cases[] = {
        {"UTF-8", "caf\xC3\xA9", u"caf\u00e9"},
        {"UTF-8 after its mark", "\xEF\xBB\xBFok", u"ok"},
        {"UTF-16 after its mark, an odd last byte dropped", std::string("\xFF\xFEh\0\x3D\xD8\x00\xDEx", 9),
         u"h\U0001F600"},
        {"a lone surrogate in UTF-16", std::string("\xFF\xFE\x00\xD8i\0", 6), u"\ufffdi"},
        {"bytes that are no UTF-8", "\xC3\x28", std::nullopt},
        {"nothing at all", "", u""},
    };
    // The bytes 3D D8 00 DE are the units D83D and DE00, low byte first, and join into U+1F600. A
    // lone surrogate is replaced by U+FFFD, but bad UTF-8 gives no text at all: C3 needs a
    // continuation byte and 28 is not one. Empty input is valid and gives empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeDocument(c.bytes), c.text);
    }
}

// The project's own help document: every link inside it leads to a place it has, and it fits the screen.
TEST(HelpViewerTest, TheHelpDocumentsLinksAllLeadSomewhere) {
    // The path is written in mixed case on purpose: the lookup must ignore case.
    const std::optional<std::string_view> rom = romDocument(u"\\WINDOWS\\tapvanelite.HTM");
    ASSERT_TRUE(rom);
    const HelpDocument doc = parseHelpDocument(utf16(*rom));
    EXPECT_EQ(doc.title, u"Tapvane Lite Help");
    // A lower limit on the links keeps the loop below from passing because the parser found none.
    EXPECT_GE(doc.links.size(), 12u);
    const HelpLayout layout = layoutHelpDocument(doc, 39);
    for (const std::u16string& href : doc.links) {
        const LinkTarget target = parseLinkTarget(href);
        // An empty document part means that the link stays within this document, so its anchor
        // must be found in the same layout.
        EXPECT_TRUE(target.document.empty()) << utf8(href);
        EXPECT_GE(layout.anchorLine(doc, target.anchor), 0) << utf8(href);
    }
    for (const HelpLine& line : layout.lines)
        EXPECT_LE(static_cast<int>(line.text.size()) + line.indent, 39);
    EXPECT_FALSE(romDocument(u"\\Windows\\missing.htm"));
    // The folder counts as well as the file name, so the same name elsewhere is not found.
    EXPECT_FALSE(romDocument(u"\\My Documents\\TapvaneLite.htm"));
}

} // namespace
} // namespace tapvane::help
