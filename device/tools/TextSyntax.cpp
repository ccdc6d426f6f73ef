/*
 * Turns lines of text into tokens and writes quoted texts that read back as the same units.
 * splitLines cuts the text, tokenizeLine walks one line with a LineReader that decodes UTF-8 and
 * counts columns, and a TokenCursor then hands the tokens to a parser one at a time. Quoted
 * contents are held as UTF-16 units, even for byte texts, where a unit carries one byte. Errors
 * leave as a TextError with line and column. The quoting functions must escape whatever readQuoted
 * refuses in raw form, so the two sides have to change together.
 */
#include "device/tools/TextSyntax.h"

#include <array>

namespace tapvane::tools {
namespace {

// Plain ASCII ranges do not depend on the locale and accept a negative char, which the functions
// of <cctype> do not.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isLetter(c) || isDigit(c) || c == '-' || c == '_';
}

// The result -1 marks a character that is no hexadecimal digit; callers test for it before using
// the value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks a line by code points, keeping the column of each.
class LineReader {
public:
    // Only a view of the line is kept, so its characters must outlive the reader.
    LineReader(std::string_view line, int lineNumber) : line_(line), lineNumber_(lineNumber) {}

    bool atEnd() const { return at_ == line_.size(); }
    // Needs a byte to be left: callers check atEnd() first.
    char peekByte() const { return line_[at_]; }
    bool startsWith(std::string_view s) const { return line_.substr(at_).starts_with(s); }
    int column() const { return column_; }

    // The next code point, decoded from UTF-8.
    char32_t next() {
        // Where char is signed, a byte from 0x80 up would be negative and the shifts below would
        // misjudge it.
        const auto lead = static_cast<unsigned char>(line_[at_]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || at_ + length > line_.size()) fail("invalid UTF-8 byte " + hex(lead, 2));
        // The mask strips the length bits from the lead byte. For E2 82 AC the length is 3, so
        // 0xE2 & 0x0F gives 2; adding six bits from each following byte gives 0x82 and then
        // 0x20AC.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(line_[at_ + i]);
            if ((b & 0xC0) != 0x80) fail("invalid UTF-8 sequence");
            cp = (cp << 6) | (b & 0x3F);
        }
        // Indexed by length, this is the smallest code point that needs that many bytes. It
        // refuses overlong forms such as C0 80, which would decode to 0.
        constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail("invalid UTF-8 sequence");
        // The position moves only after the checks, so a failure above is reported at the column
        // where the sequence begins.
        at_ += length;
        ++column_;
        return cp;
    }
    // Meant for ASCII bytes the caller has already peeked at: stepping through a longer sequence
    // this way would count one character as several columns.
    void skipByte() {
        ++at_;
        ++column_;
    }
    [[noreturn]] void fail(const std::string& message) const { failAt(column_, message); }
    [[noreturn]] void failAt(int column, const std::string& message) const {
        throw TextError(lineNumber_, column, message);
    }

private:
    std::string_view line_;
    int lineNumber_;
    std::size_t at_ = 0;
    int column_ = 1;
};

// Code points from 0x10000 up become a surrogate pair. U+1F600 leaves 0xF600 after the
// subtraction, which splits into 0x3D and 0x200 and gives D83D DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Surrogates are not checked for: next() refuses them and quoteUnits escapes lone ones before they
// get here.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The body of a quoted text up to its closing quote. In a byte text only printable ASCII stands for itself
// and \x gives any byte; in the others any character does and \u gives any UTF-16 unit.
std::u16string readQuoted(LineReader& in, char quote, bool bytes) {
    // The caller has already consumed the opening quote.
    std::u16string out;
    for (;;) {
        if (in.atEnd()) in.fail(std::string("text not closed by ") + quote);
        // Saved because next() moves past the character, and the errors below should point at the
        // character itself.
        const int column = in.column();
        const char32_t cp = in.next();
        if (cp == static_cast<char32_t>(quote)) return out;
        if (cp < 0x20 || cp == 0x7F)
            in.failAt(column, "control character " + hex(cp, 2) + " must be written as an escape");
        if (cp != '\\') {
            if (bytes && cp > 0x7E)
                in.failAt(column, "a byte text holds only ASCII; write other bytes as \\xHH");
            appendUtf16(out, cp);
            continue;
        }
        if (in.atEnd()) in.fail("escape not finished");
        const char32_t e = in.next();
        switch (e) {
        case '"':
            out += u'"';
            break;
        case '\'':
            out += u'\'';
            break;
        case '\\':
            out += u'\\';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case '0':
            out += u'\0';
            break;
        case 'x':
        case 'u': {
            // Each escape belongs to one kind of text. As \x gives at most 0xFF and raw characters
            // stop at 0x7E, every unit of a byte text fits in a byte.
            if ((e == 'x') != bytes)
                in.fail(bytes ? "a byte text takes \\xHH, not \\u" : "a text takes \\uXXXX, not \\x");
            const int digits = e == 'x' ? 2 : 4;
            unsigned value = 0;
            for (int i = 0; i < digits; ++i) {
                const int v = in.atEnd() ? -1 : hexValue(in.peekByte());
                if (v < 0)
                    in.fail(std::string("\\") + static_cast<char>(e) + " needs " + std::to_string(digits) +
                            " hexadecimal digits");
                value = value * 16 + static_cast<unsigned>(v);
                in.skipByte();
            }
            out += static_cast<char16_t>(value);
            break;
        }
        default:
            in.failAt(column, "unknown escape");
        }
    }
}

// The caller has seen a decimal digit, so at least one is present. Leading zeros have no special
// meaning: 010 is ten.
std::uint64_t readNumber(LineReader& in) {
    std::uint64_t value = 0;
    const bool hexadecimal = in.startsWith("0x") || in.startsWith("0X");
    if (hexadecimal) {
        in.skipByte();
        in.skipByte();
        if (in.atEnd() || hexValue(in.peekByte()) < 0) in.fail("0x needs hexadecimal digits");
    }
    const unsigned base = hexadecimal ? 16 : 10;
    while (!in.atEnd() && (hexadecimal ? hexValue(in.peekByte()) >= 0 : isDigit(in.peekByte()))) {
        const auto digit = static_cast<std::uint64_t>(hexValue(in.peekByte()));
        // Tested before multiplying, because unsigned arithmetic would wrap silently. After
        // 1844674407370955161 a decimal digit 5 still fits and gives the largest 64-bit value,
        // while 6 fails.
        if (value > (UINT64_MAX - digit) / base) in.fail("number too large");
        value = value * base + digit;
        in.skipByte();
    }
    // Without this, 12ab would split into a number and a word.
    if (!in.atEnd() && isWordChar(in.peekByte())) in.fail("unexpected character in a number");
    return value;
}

} // namespace

// Tokens need no blanks between them: a=1 gives a Word, an Equals and a Number.
std::vector<Token> tokenizeLine(std::string_view line, int lineNumber) {
    std::vector<Token> tokens;
    LineReader in(line, lineNumber);
    while (!in.atEnd()) {
        const char c = in.peekByte();
        if (c == ' ' || c == '\t') {
            in.skipByte();
            continue;
        }
        // A '#' inside quotes never reaches this test, since readQuoted consumes the whole text.
        if (c == '#') break;
        Token token{Token::Kind::Word, {}, 0, {}, lineNumber, in.column()};
        if (c == '=' || c == ':') {
            token.kind = c == '=' ? Token::Kind::Equals : Token::Kind::Colon;
            in.skipByte();
        } else if (c == '"') {
            in.skipByte();
            token.kind = Token::Kind::Text;
            token.text = readQuoted(in, '"', false);
        } else if (in.startsWith("b\"")) {
            // The prefix is tested ahead of plain letters; otherwise the b would be read as a
            // word.
            in.skipByte();
            in.skipByte();
            token.kind = Token::Kind::Bytes;
            token.text = readQuoted(in, '"', true);
        } else if (c == '\'') {
            in.skipByte();
            token.kind = Token::Kind::Char;
            token.text = readQuoted(in, '\'', false);
            // Counts units, not characters, so one character above U+FFFF is refused because it
            // takes two.
            if (token.text.size() != 1)
                throw TextError(lineNumber, token.column,
                                "a character literal holds exactly one UTF-16 unit");
        } else if (isDigit(c)) {
            token.kind = Token::Kind::Number;
            token.number = readNumber(in);
        } else if (isLetter(c)) {
            while (!in.atEnd() && isWordChar(in.peekByte())) {
                token.word += in.peekByte();
                in.skipByte();
            }
        } else {
            // Decodes the whole character so that the message can show it, rather than only its
            // first byte.
            const char32_t cp = in.next();
            std::string shown;
            appendUtf8(shown, cp);
            throw TextError(lineNumber, token.column, "unexpected character '" + shown + "'");
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The lines are views into the caller's text, which must outlive them. A final line break adds no
// empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // Editors on some systems begin a UTF-8 file with a byte order mark; it is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The digit count is a minimum: hex(10, 2) gives 0x0A, and a larger value keeps all its digits.
// The loop runs once even for zero, so there is always a digit.
std::string hex(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value % 16]);
        value /= 16;
        --digits;
    } while (value != 0 || digits > 0);
    return "0x" + out;
}

namespace {

// Characters that are invisible or confusable in a file under version control are escaped.
bool writtenAsEscape(char32_t cp) {
    // Every range ends at or below 0xFFFF, which lets quoteUnits pass the code point to escapeUnit
    // as a single unit.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF ||
           (cp >= 0xFFF9 && cp <= 0xFFFF);
}

std::string escapeUnit(char16_t unit) {
    switch (unit) {
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    case u'\0':
        return "\\0";
    default:
        return "\\u" + hex(unit, 4).substr(2);
    }
}

std::string quoteUnits(std::u16string_view units, char quote) {
    std::string out(1, quote);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Joins the pair and steps over its low half, so that D83D DE00 is written as the one
            // character U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            out += escapeUnit(static_cast<char16_t>(cp)); // a lone surrogate has no UTF-8 form
            continue;
        }
        // Only the quote in use is escaped; the other kind stands for itself.
        if (cp == static_cast<char32_t>(quote) || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (writtenAsEscape(cp)) {
            out += escapeUnit(static_cast<char16_t>(cp));
        } else {
            appendUtf8(out, cp);
        }
    }
    out += quote;
    return out;
}

} // namespace

std::string quoteText(std::u16string_view units) {
    return quoteUnits(units, '"');
}

std::string quoteChar(char16_t unit) {
    return quoteUnits(std::u16string_view(&unit, 1), '\'');
}

std::string quoteBytes(std::u16string_view bytes) {
    std::string out = "b\"";
    for (char16_t b : bytes) {
        // Bytes outside printable ASCII have to be escaped, because readQuoted rejects them raw in
        // a byte text.
        if (b == u'"' || b == u'\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 0x20 && b <= 0x7E) {
            out += static_cast<char>(b);
        } else if (b == u'\n' || b == u'\r' || b == u'\t' || b == u'\0') {
            out += escapeUnit(b);
        } else {
            out += "\\x" + hex(b, 2).substr(2);
        }
    }
    out += '"';
    return out;
}

// The tokens are held by reference, so the vector must outlive the cursor.
TokenCursor::TokenCursor(const std::vector<Token>& tokens, int line, std::string_view text)
    : tokens_(tokens), line_(line), endColumn_(1) {
    // Columns count characters: every byte but the continuation bytes of UTF-8 starts one.
    for (char c : text)
        endColumn_ += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

const Token& TokenCursor::peek(std::string_view expected) const {
    if (atEnd())
        throw TextError(line_, endColumn_, "expected " + std::string(expected) + " at the end of the line");
    return tokens_[at_];
}

const Token& TokenCursor::take(std::string_view expected) {
    const Token& token = peek(expected);
    ++at_;
    return token;
}

// A token of the wrong kind is reported at its own column; a missing one is reported by peek()
// past the end of the line.
const Token& TokenCursor::take(Token::Kind kind, std::string_view expected) {
    const Token& token = peek(expected);
    if (token.kind != kind) fail(token, "expected " + std::string(expected));
    ++at_;
    return token;
}

// The maximum is inclusive. Callers rely on it when they narrow the result.
std::uint64_t TokenCursor::number(std::string_view what, std::uint64_t maximum) {
    const Token& token = take(Token::Kind::Number, std::string(what) + " (a number)");
    if (token.number > maximum) {
        fail(token, std::string(what) + " " + std::to_string(token.number) + " is out of range 0.." +
                        std::to_string(maximum));
    }
    return token.number;
}

// Entry parsers call this last, so that surplus tokens are an error instead of being ignored.
void TokenCursor::expectEnd() {
    if (!atEnd()) fail(tokens_[at_], "unexpected token after the end of the entry");
}

void TokenCursor::fail(const Token& at, const std::string& message) const {
    throw TextError(line_, at.column, message);
}

} // namespace tapvane::tools
