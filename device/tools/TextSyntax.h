// The line syntax shared by the text forms of layout and settings files: words, numbers, quoted texts with
// escapes, byte texts, single characters and '#' comments; and the quoting that writes them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::tools {

// An error in a text form, at a line and column (both from 1; the column counts characters).
class TextError : public std::runtime_error {
public:
    TextError(int line, int column, const std::string& message)
        : std::runtime_error(std::to_string(line) + ":" + std::to_string(column) + ": " + message),
          line_(line), column_(column) {}
    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

struct Token {
    enum class Kind {
        Word,   // a name: letters, digits, '-' and '_', starting with a letter
        Number, // decimal, or hexadecimal after 0x
        Text,   // "..." : UTF-16 units
        Bytes,  // b"..." : bytes, kept one per unit
        Char,   // '.' : exactly one UTF-16 unit
        Equals, // =
        Colon,  // :
    };
    Kind kind;
    std::string word;     // Word
    std::uint64_t number; // Number
    std::u16string text;  // Text, Bytes, Char
    int line;
    int column;
};

// The tokens of one line; a '#' outside quotes ends it. Throws TextError.
std::vector<Token> tokenizeLine(std::string_view line, int lineNumber);

// Splits a text form into its lines (LF or CRLF).
std::vector<std::string_view> splitLines(std::string_view text);

// Quoted forms that tokenizeLine reads back as the same units or bytes.
std::string quoteText(std::u16string_view units);
std::string quoteBytes(std::u16string_view bytes); // every unit below 0x100
std::string quoteChar(char16_t unit);

std::string hex(std::uint64_t value, int digits);

// Reads the tokens of a line one after another, naming what was expected when a token is missing or wrong.
class TokenCursor {
public:
    // `text` is the line the tokens came from; a missing token is reported just past its last character.
    TokenCursor(const std::vector<Token>& tokens, int line, std::string_view text);

    bool atEnd() const { return at_ == tokens_.size(); }
    const Token& peek(std::string_view expected) const;
    const Token& take(std::string_view expected);
    const Token& take(Token::Kind kind, std::string_view expected);
    std::uint64_t number(std::string_view what, std::uint64_t maximum);
    void expectEnd();
    [[noreturn]] void fail(const Token& at, const std::string& message) const;

private:
    const std::vector<Token>& tokens_;
    std::size_t at_ = 0;
    int line_;
    int endColumn_;
};

} // namespace tapvane::tools
