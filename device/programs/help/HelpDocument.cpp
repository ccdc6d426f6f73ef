/*
 * Turns HTML into a HelpDocument in one forward pass. The reader alternates between markup and
 * text: a tag changes its state (the open block, list levels, bold count and current link), and
 * the characters that follow are stored in that state's style. At most one block is open at a
 * time, and it joins the document when it is finished with text in it. The count of finished
 * blocks is therefore the index the open or next block will get, which is what anchors record.
 */
#include "device/programs/help/HelpDocument.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tapvane::help {
namespace {

constexpr char16_t kBullet = u'\u2022';
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kReplacement = u'\uFFFD';

// The no-break space is left out on purpose: text is decoded before its spaces are collapsed, so
// &nbsp; survives as a character.
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}
bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isNameChar(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u':';
}
char16_t lowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string lowered(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// Above U+FFFF a code point becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits give 0xD83D and lower ten bits 0xDE00. Zero, surrogates and values past U+10FFFF become the
// replacement character.
void appendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

struct NamedReference {
    std::u16string_view name;
    char16_t character;
};
// Names are matched with their case, so &AMP; stays as written.
constexpr NamedReference kNamedReferences[] = {
    {u"amp", u'&'},         {u"lt", u'<'},         {u"gt", u'>'},
    {u"quot", u'"'},        {u"apos", u'\''},      {u"nbsp", kNoBreakSpace},
    {u"copy", u'\u00A9'},   {u"mdash", u'\u2014'}, {u"ndash", u'\u2013'},
    {u"hellip", u'\u2026'}, {u"rarr", u'\u2192'},  {u"larr", u'\u2190'},
    {u"uarr", u'\u2191'},   {u"darr", u'\u2193'},  {u"bull", kBullet},
    {u"middot", u'\u00B7'}, {u"times", u'\u00D7'}, {u"laquo", u'\u00AB'},
    {u"raquo", u'\u00BB'},
};

// The character reference at text[at] ('&'), decoded: the characters and how many units it took; nothing
// when it is no reference the reader knows, so that it stays as written.
std::optional<std::pair<std::u16string, std::size_t>> characterReference(std::u16string_view text,
                                                                         std::size_t at) {
    const std::size_t semicolon = text.find(u';', at + 1);
    // The body between '&' and ';' may have at most 11 units, so an ampersand far from the next
    // semicolon is plain text.
    if (semicolon == std::u16string_view::npos || semicolon - at > 12) return std::nullopt;
    const std::u16string_view body = text.substr(at + 1, semicolon - at - 1);
    const std::size_t length = semicolon - at + 1;
    if (body.size() >= 2 && body[0] == u'#') {
        const bool hex = body[1] == u'x' || body[1] == u'X';
        const std::u16string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        std::uint32_t value = 0;
        for (char16_t c : digits) {
            std::uint32_t digit = 0;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && lowerAscii(c) >= u'a' && lowerAscii(c) <= u'f')
                digit = lowerAscii(c) - u'a' + 10;
            else
                return std::nullopt;
            // Capping at 0x110000, one past the last code point, keeps a long run of digits from
            // overflowing 32 bits and wrapping to some valid character; appendCodePoint then
            // replaces the capped value.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        std::u16string out;
        appendCodePoint(out, value);
        return std::pair{out, length};
    }
    for (const auto& reference : kNamedReferences)
        if (reference.name == body) return std::pair{std::u16string(1, reference.character), length};
    return std::nullopt;
}

std::u16string decoded(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (auto reference = characterReference(text, i)) {
                out += reference->first;
                // The loop's own increment takes the last unit: &lt; has length 4, so i moves 3
                // here. Decoded characters are not scanned again, so &amp;lt; yields the text &lt;
                // and not '<'.
                i += reference->second - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

struct Tag {
    std::u16string name; // in lower case
    bool closing = false;
    std::map<std::u16string, std::u16string> attributes; // names in lower case, values decoded
};

// Holds a view of the caller's text, which must outlive it, and serves for one read, since read
// moves the document out.
class Reader {
public:
    explicit Reader(std::u16string_view html) : in_(html) {}

    HelpDocument read() {
        while (at_ < in_.size()) {
            if (in_[at_] == u'<' && readMarkup()) continue;
            // The search starts one past at_, because at_ may be on a '<' that readMarkup refused.
            // That '<' then becomes text and the loop still advances: "a < b" is read as "a " and
            // "< b".
            const std::size_t next = std::min(in_.find(u'<', at_ + 1), in_.size());
            text(decoded(in_.substr(at_, next - at_)));
            at_ = next;
        }
        finishBlock();
        return std::move(doc_);
    }

private:
    // Markup at `at_`: a tag, a comment or a declaration. False for a '<' that starts none of them,
    // which is then text.
    bool readMarkup() {
        const std::u16string_view rest = in_.substr(at_);
        if (rest.starts_with(u"<!--")) {
            // An unclosed comment takes the rest of the document.
            const std::size_t end = in_.find(u"-->", at_ + 4);
            at_ = end == std::u16string_view::npos ? in_.size() : end + 3;
            return true;
        }
        if (rest.size() >= 2 && (rest[1] == u'!' || rest[1] == u'?')) {
            const std::size_t end = in_.find(u'>', at_);
            at_ = end == std::u16string_view::npos ? in_.size() : end + 1;
            return true;
        }
        const bool closing = rest.size() >= 2 && rest[1] == u'/';
        const std::size_t nameStart = at_ + (closing ? 2 : 1);
        // A tag name starts with a letter, so the '<' in "1 < 2" is refused and at_ stays where it
        // was.
        if (nameStart >= in_.size() || !isAsciiLetter(in_[nameStart])) return false;
        Tag tag;
        tag.closing = closing;
        std::size_t i = nameStart;
        while (i < in_.size() && isNameChar(in_[i]))
            ++i;
        tag.name = lowered(in_.substr(nameStart, i - nameStart));
        i = readAttributes(i, tag);
        // The position must move past the tag before element runs, because skipTo searches on from
        // at_.
        at_ = i;
        element(tag);
        return true;
    }

    std::size_t readAttributes(std::size_t i, Tag& tag) {
        // A '>' inside a quoted value does not end the tag, since quoted values are consumed whole
        // below. The result is the position after the closing '>', or the end of the input.
        while (i < in_.size() && in_[i] != u'>') {
            if (isSpace(in_[i]) || in_[i] == u'/') {
                ++i;
                continue;
            }
            const std::size_t nameStart = i;
            while (i < in_.size() && !isSpace(in_[i]) && in_[i] != u'=' && in_[i] != u'>' && in_[i] != u'/')
                ++i;
            const std::u16string name = lowered(in_.substr(nameStart, i - nameStart));
            while (i < in_.size() && isSpace(in_[i]))
                ++i;
            std::u16string value;
            if (i < in_.size() && in_[i] == u'=') {
                ++i;
                while (i < in_.size() && isSpace(in_[i]))
                    ++i;
                if (i < in_.size() && (in_[i] == u'"' || in_[i] == u'\'')) {
                    const char16_t quote = in_[i++];
                    // Without a closing quote the value runs to the end of the input.
                    const std::size_t end = std::min(in_.find(quote, i), in_.size());
                    value = decoded(in_.substr(i, end - i));
                    i = std::min(end + 1, in_.size());
                } else {
                    const std::size_t valueStart = i;
                    // A slash does not end an unquoted value, so href=a/b.htm is kept whole.
                    while (i < in_.size() && !isSpace(in_[i]) && in_[i] != u'>')
                        ++i;
                    value = decoded(in_.substr(valueStart, i - valueStart));
                }
            }
            // A stray '=' gives an empty name; its value is consumed, so the loop advances, and
            // dropped. Of repeated attributes the first one counts.
            if (!name.empty()) tag.attributes.emplace(name, std::move(value));
        }
        return std::min(i + 1, in_.size());
    }

    // Skips what lies before the closing tag of `name` (the contents of scripts and styles).
    void skipTo(std::u16string_view name) {
        const std::u16string closing = u"</" + std::u16string(name);
        while (at_ < in_.size()) {
            const std::size_t found = in_.find(u"</", at_);
            if (found == std::u16string_view::npos) {
                at_ = in_.size();
                return;
            }
            at_ = found;
            // Leaves at_ on the closing tag, which read then parses as an ordinary tag without
            // effect. Other "</" sequences inside the script are stepped over.
            if (lowered(in_.substr(found, closing.size())) == closing) return;
            at_ += 2;
        }
    }

    void element(const Tag& tag) {
        const std::u16string& name = tag.name;
        if (!tag.closing && (name == u"script" || name == u"style")) {
            skipTo(name);
            return;
        }
        if (name == u"head")
            inHead_ = !tag.closing;
        else if (name == u"title")
            titleElement(tag.closing);
        else if (name == u"h1" || name == u"h2" || name == u"h3")
            blockElement(tag, headingKind(name));
        else if (name == u"p")
            blockElement(tag, BlockKind::Paragraph);
        else if (name == u"dt")
            blockElement(tag, BlockKind::Term);
        else if (name == u"dd")
            blockElement(tag, BlockKind::Definition);
        else if (name == u"li")
            listItem(tag.closing);
        else if (name == u"ul" || name == u"ol")
            listElement(tag.closing, name == u"ol");
        else if (name == u"div" || name == u"dl" || name == u"hr" || name == u"body" || name == u"blockquote")
            finishBlock();
        else if (name == u"br")
            lineBreak();
        else if (name == u"b" || name == u"strong" || name == u"kbd")
            bold_ = std::max(0, bold_ + (tag.closing ? -1 : 1));
        else if (name == u"a")
            linkElement(tag);
        // Runs after the element's own handling: with <p id="x"> the previous block is already
        // finished, so the anchor gets the new paragraph's index and not that of the block before
        // it.
        if (!tag.closing) {
            if (auto id = tag.attributes.find(u"id"); id != tag.attributes.end()) anchor(id->second);
        }
    }

    static BlockKind headingKind(const std::u16string& name) {
        return name == u"h1"   ? BlockKind::Heading1
               : name == u"h2" ? BlockKind::Heading2
                               : BlockKind::Heading3;
    }

    void titleElement(bool closing) {
        inTitle_ = !closing;
        // The title may arrive in several pieces, split at markup, so its spaces are collapsed
        // once the closing tag is reached.
        if (closing) doc_.title = collapsed(title_);
    }

    void blockElement(const Tag& tag, BlockKind kind) {
        // The closing tag is not matched against the open block's kind; it finishes whichever
        // block is open.
        if (tag.closing)
            finishBlock();
        else
            startBlock(kind);
    }

    void listElement(bool closing, bool ordered) {
        // An outer item's text is finished before the level changes, so it keeps its own depth and
        // a nested list follows as separate blocks.
        finishBlock();
        if (closing) {
            if (!lists_.empty()) lists_.pop_back();
        } else {
            lists_.push_back({ordered, 1});
        }
    }

    void listItem(bool closing) {
        if (closing) {
            finishBlock();
            return;
        }
        // Starting an item finishes the one before, so a missing </li> does no harm.
        startBlock(BlockKind::ListItem);
        if (lists_.empty() || !lists_.back().ordered) {
            block_->marker = std::u16string(1, kBullet);
        } else {
            // The counter belongs to the list level, so after a nested list the outer numbering
            // goes on where it stopped. An item without text uses up its number too, though
            // finishBlock drops it.
            const std::string number = std::to_string(lists_.back().next++);
            block_->marker = std::u16string(number.begin(), number.end()) + u".";
        }
    }

    void linkElement(const Tag& tag) {
        if (tag.closing) {
            link_ = -1;
            return;
        }
        if (auto name = tag.attributes.find(u"name"); name != tag.attributes.end()) anchor(name->second);
        if (auto href = tag.attributes.find(u"href"); href != tag.attributes.end()) {
            // The index is taken before the push, so it is the new entry's place in links.
            // Characters appended from here to the closing tag carry it.
            link_ = static_cast<int>(doc_.links.size());
            doc_.links.push_back(href->second);
        }
    }

    void anchor(const std::u16string& name) {
        // The first use of a name wins. After the last block the index equals the number of
        // blocks, so readers of anchors must check it before using it.
        if (!name.empty()) doc_.anchors.emplace(name, doc_.blocks.size());
    }

    void startBlock(BlockKind kind) {
        finishBlock();
        block_ = Block{};
        block_->kind = kind;
        // The list tag has already pushed its level, so an item of a top-level list gets depth 1;
        // depth 0 is outside any list.
        block_->depth = static_cast<int>(lists_.size());
        pendingSpace_ = false;
    }

    void finishBlock() {
        if (block_) {
            // Trailing line breaks and a block without text leave nothing behind.
            while (!block_->runs.empty()) {
                std::u16string& last = block_->runs.back().text;
                while (!last.empty() && last.back() == u'\n')
                    last.pop_back();
                if (!last.empty()) break;
                // A run left empty is removed and the one before it is examined: bold "x" followed
                // by a break is stored as runs "x" and "\n", and just "x" remains.
                block_->runs.pop_back();
            }
            if (!block_->runs.empty()) doc_.blocks.push_back(std::move(*block_));
        }
        block_.reset();
        pendingSpace_ = false;
    }

    void lineBreak() {
        if (!block_) return;
        append(u'\n', false, -1);
        // Drops a space that came before the break; hasText refuses the one that comes after it.
        pendingSpace_ = false;
    }

    void text(const std::u16string& content) {
        if (inTitle_) {
            title_ += content;
            return;
        }
        if (inHead_) return;
        for (char16_t c : content) {
            if (isSpace(c)) {
                // A space is just noted here and written when the next visible character arrives,
                // so "a \n b" becomes "a b" and a block ends without a space. The flag outlives
                // this call, so spaces on both sides of a tag collapse too.
                pendingSpace_ = true;
                continue;
            }
            // Visible text outside any block opens a paragraph of its own.
            if (!block_) startBlock(BlockKind::Paragraph);
            if (pendingSpace_ && hasText()) appendSpace();
            pendingSpace_ = false;
            append(c, bold_ > 0, link_);
        }
    }

    // Needs an open block. False at the start of a block or line, where a space would be a leading
    // one.
    bool hasText() const {
        if (block_->runs.empty()) return false;
        const std::u16string& last = block_->runs.back().text;
        return !last.empty() && last.back() != u'\n';
    }

    void append(char16_t c, bool bold, int link) {
        std::vector<TextRun>& runs = block_->runs;
        // Equal styles share a run, so neighbouring runs differ in bold or link.
        if (runs.empty() || runs.back().bold != bold || runs.back().link != link)
            runs.push_back({{}, bold, link});
        runs.back().text += c;
    }

    // The space between two words belongs to a link or is bold only when both words are.
    void appendSpace() {
        // Call only after hasText, since a run must exist. In "<b>a</b> <b>b</b>" both neighbours
        // are bold, so the space is bold and all three characters form one run.
        const TextRun& before = block_->runs.back();
        append(u' ', before.bold && bold_ > 0, before.link == link_ ? link_ : -1);
    }

    static std::u16string collapsed(std::u16string_view text) {
        std::u16string out;
        bool space = false;
        for (char16_t c : text) {
            if (isSpace(c)) {
                // Spaces before the first word are ignored, and trailing ones stay unwritten
                // because no character follows them.
                space = !out.empty();
                continue;
            }
            if (space) out += u' ';
            space = false;
            out += c;
        }
        return out;
    }

    struct ListLevel {
        bool ordered;
        int next;
    };

    std::u16string_view in_;
    std::size_t at_ = 0;
    HelpDocument doc_;
    // Empty between blocks; methods that write runs need it set.
    std::optional<Block> block_;
    std::vector<ListLevel> lists_;
    // A count and not a flag, so in "<b><strong>x</strong>y</b>" the y is still bold. It stops at
    // zero when closing tags outnumber opening ones.
    int bold_ = 0;
    int link_ = -1;
    bool pendingSpace_ = false;
    bool inHead_ = false;
    bool inTitle_ = false;
    std::u16string title_;
};

} // namespace

HelpDocument parseHelpDocument(std::u16string_view html) {
    return Reader(html).read();
}

} // namespace tapvane::help
