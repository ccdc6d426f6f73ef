#include "device/tools/FieldLine.h"
#include "device/tools/TextForms.h"

#include "shared/FileFormats.h"

#include <sstream>

namespace tapvane::tools {
namespace {

// The limits handed to in.number, so that the casts to 8 and 16 bits after it lose nothing.
constexpr std::uint64_t kMaxByte = 0xFF;
constexpr std::uint64_t kMaxWord = 0xFFFF;

std::string keyTypeText(std::uint8_t type) {
    switch (static_cast<CodeType>(type)) {
    case CodeType::VKey:
        return "vkey";
    case CodeType::Char:
        return "char";
    default:
        // A type without a word of its own is printed as a number, which readKeyType takes back
        // unchanged.
        return hex(type, 2);
    }
}

// none, vkey:0x41, char:'E', or type:code in numbers for anything else.
std::string codeText(KeyCode code) {
    // Both halves must be zero. A type of 0 with a code other than 0 goes on to the forms below,
    // or its code would be lost in the text.
    if (code.type == 0 && code.code == 0) return "none";
    if (code.type == static_cast<std::uint16_t>(CodeType::VKey)) return "vkey:" + hex(code.code, 2);
    if (code.type == static_cast<std::uint16_t>(CodeType::Char)) return "char:" + quoteChar(code.code);
    return hex(code.type, 1) + ":" + hex(code.code, 1);
}

std::uint8_t readKeyType(TokenCursor& in) {
    // Only peeked at, because in.number at the end consumes the token itself. The words are
    // consumed by the take just below, which needs no description since the token is known to be
    // there.
    const Token& token = in.peek("a key type (vkey, char or a number)");
    if (token.kind == Token::Kind::Word && (token.word == "vkey" || token.word == "char")) {
        in.take("");
        return static_cast<std::uint8_t>(token.word == "vkey" ? CodeType::VKey : CodeType::Char);
    }
    if (token.kind != Token::Kind::Number) in.fail(token, "expected a key type (vkey, char or a number)");
    // Type 0 marks a key that is not in the file, so an entry accepted with it would vanish when
    // the image is written.
    if (token.number == 0) in.fail(token, "a key of type 0 is not defined; leave its line out");
    return static_cast<std::uint8_t>(in.number("the key type", kMaxByte));
}

KeyCode readCode(TokenCursor& in, std::string_view what) {
    const std::string expected = std::string(what) + " (none, vkey:N, char:'c' or N:N)";
    const Token& first = in.take(expected);
    // The word is the whole value, so this returns before a colon is asked for.
    if (first.kind == Token::Kind::Word && first.word == "none") return {};
    std::uint16_t type = 0;
    if (first.kind == Token::Kind::Word && first.word == "vkey") {
        type = static_cast<std::uint16_t>(CodeType::VKey);
    } else if (first.kind == Token::Kind::Word && first.word == "char") {
        type = static_cast<std::uint16_t>(CodeType::Char);
    } else if (first.kind == Token::Kind::Number) {
        // This token is already taken, so in.number cannot check its range. Without the test 65536
        // would become type 0 in the cast.
        if (first.number > kMaxWord)
            in.fail(first, "the code type " + std::to_string(first.number) + " is out of range 0..65535");
        type = static_cast<std::uint16_t>(first.number);
    } else {
        in.fail(first, "expected " + expected);
    }
    in.take(Token::Kind::Colon, "':' and the code");
    const Token& value = in.peek("the code");
    // A quoted character counts only behind the char type, given by word or by number. The code
    // may also be a number there: char:'E' and char:0x45 give the same result.
    if (value.kind == Token::Kind::Char && type == static_cast<std::uint16_t>(CodeType::Char)) {
        in.take("");
        return KeyCode{type, value.text[0]};
    }
    return KeyCode{type, static_cast<std::uint16_t>(in.number("the code", kMaxWord))};
}

// The answer is the first index into keyType and entries, the reverse of keySetName.
int readKeySet(TokenCursor& in) {
    const Token& token = in.take(Token::Kind::Word, "the key set (normal or shifted)");
    if (token.word == "normal") return 0;
    if (token.word == "shifted") return 1;
    in.fail(token, "unknown key set '" + token.word + "' (normal or shifted)");
}

// Counts over both sets, so a virtual key defined as normal and as shifted counts twice.
int definedKeys(const LayoutImage& image) {
    int count = 0;
    for (const auto& set : image.keyType) {
        for (std::uint8_t type : set)
            count += type != 0;
    }
    return count;
}

} // namespace

std::string layoutText(const LayoutImage& image) {
    std::ostringstream out;
    out << "# Tapvane Lite key layout, " << definedKeys(image) << " key entries\n";
    out << "version " << image.version << "\n";
    out << "shift-key " << hex(image.shiftKey, 2) << "\n";
    out << "reserved " << hex(image.reserved, 2) << "\n";
    for (int vk = 0; vk < kVirtualKeys; ++vk) {
        // One byte other than zero is enough for a line: flag 0 with code 0x41 is still printed,
        // or a build would lose the code.
        if (image.fakeFlag[vk] == 0 && image.fakeCode[vk] == 0) continue;
        // The flag is widened to int because the stream would print a std::uint8_t as a character,
        // not as a number.
        out << "fake " << hex(vk, 2) << " flag=" << int{image.fakeFlag[vk]}
            << " code=" << hex(image.fakeCode[vk], 2) << "\n";
    }
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            if (image.keyType[set][vk] == 0) continue;
            const auto& entry = image.entries[set][vk];
            out << "key " << keySetName(set) << " " << hex(vk, 2)
                << " type=" << keyTypeText(image.keyType[set][vk]) << " shift=" << codeText(entry.shiftCode)
                << " option=" << codeText(entry.optionCode) << " comment=" << writeFileText(entry.comment)
                << " string=" << writeFileText(entry.string) << "\n";
        }
    }
    return out.str();
}

LayoutImage parseLayoutText(std::string_view text) {
    LayoutImage image;
    FirstSeen seen;
    int lineNumber = 0;
    for (std::string_view line : splitLines(text)) {
        ++lineNumber;
        const auto tokens = tokenizeLine(line, lineNumber);
        if (tokens.empty()) continue;
        TokenCursor in(tokens, lineNumber, line);
        const Token& head = in.take(Token::Kind::Word, "version, shift-key, reserved, fake or key");
        if (head.word == "version" || head.word == "shift-key" || head.word == "reserved") {
            seen.note(in, head, head.word, "'" + head.word + "'");
            if (head.word == "version")
                image.version = static_cast<std::uint16_t>(in.number("the version", kMaxWord));
            if (head.word == "shift-key")
                image.shiftKey = static_cast<std::uint8_t>(in.number("the shift key", kMaxByte));
            if (head.word == "reserved")
                image.reserved = static_cast<std::uint8_t>(in.number("the reserved byte", kMaxByte));
            in.expectEnd();
        } else if (head.word == "fake") {
            const Token& at = in.peek("the virtual-key code");
            const auto vk = static_cast<int>(in.number("the virtual-key code", kMaxByte));
            seen.note(in, at, "fake " + std::to_string(vk), "fake " + hex(vk, 2));
            readFields(in, {
                               {"flag",
                                [&](TokenCursor& c) {
                                    image.fakeFlag[vk] =
                                        static_cast<std::uint8_t>(c.number("the fake flag", kMaxByte));
                                }},
                               {"code",
                                [&](TokenCursor& c) {
                                    image.fakeCode[vk] =
                                        static_cast<std::uint8_t>(c.number("the fake code", kMaxByte));
                                }},
                           });
        } else if (head.word == "key") {
            const int set = readKeySet(in);
            const Token& at = in.peek("the virtual-key code");
            const auto vk = static_cast<int>(in.number("the virtual-key code", kMaxByte));
            seen.note(in, at, "key " + std::to_string(set) + " " + std::to_string(vk),
                      std::string("key ") + keySetName(set) + " " + hex(vk, 2));
            auto& entry = image.entries[set][vk];
            std::uint8_t type = 0;
            readFields(
                in,
                {
                    {"type", [&](TokenCursor& c) { type = readKeyType(c); }},
                    {"shift", [&](TokenCursor& c) { entry.shiftCode = readCode(c, "the shift code"); }},
                    {"option", [&](TokenCursor& c) { entry.optionCode = readCode(c, "the option code"); }},
                    {"comment", [&](TokenCursor& c) { entry.comment = readFileText(c, "the comment"); }},
                    {"string",
                     [&](TokenCursor& c) {
                         const Token& value = c.peek("the string");
                         entry.string = readFileText(c, "the string");
                         if (entry.string.units.size() > kMaxKeyStringLength)
                             c.fail(value, "the string has " + tooLongKeyString(entry.string.units.size()));
                     }},
                });
            if (type == 0) in.fail(head, "the key has no type= field");
            image.keyType[set][vk] = type;
        } else {
            in.fail(head, "unknown entry '" + head.word + "' (version, shift-key, reserved, fake or key)");
        }
    }
    return image;
}

} // namespace tapvane::tools
