/*
 * Reads the name=value tail of a text-form line by handing each field to the caller's reader for
 * its name, and carries file texts to and from their quoted forms. Every reader gets the same
 * cursor just behind the '=' and must consume exactly its own value, because the loop takes
 * whatever follows as the next field name.
 */
#include "device/tools/FieldLine.h"

#include "device/tools/FileImage.h"

#include <set>

namespace tapvane::tools {

void readFields(TokenCursor& in, const std::map<std::string, FieldReader>& fields) {
    std::set<std::string> seen;
    while (!in.atEnd()) {
        const Token& name = in.take(Token::Kind::Word, "a field name");
        const auto field = fields.find(name.word);
        if (field == fields.end()) {
            std::string known;
            for (const auto& [n, reader] : fields)
                known += (known.empty() ? "" : ", ") + n;
            in.fail(name, "unknown field '" + name.word + "' (known: " + known + ")");
        }
        // The name is recorded before its value is read, so a second shift= fails at its name,
        // whatever value follows.
        if (!seen.insert(name.word).second) in.fail(name, "field '" + name.word + "' given twice");
        in.take(Token::Kind::Equals, "'=' after " + name.word);
        field->second(in);
    }
}

FileText readFileText(TokenCursor& in, std::string_view what) {
    const Token& token = in.take(std::string(what) + " (a \"text\" or b\"bytes\")");
    if (token.kind == Token::Kind::Text) return FileText{FileText::Form::Utf16, token.text};
    if (token.kind == Token::Kind::Bytes) return FileText{FileText::Form::Bytes, token.text};
    in.fail(token, "expected " + std::string(what) + " (a \"text\" or b\"bytes\")");
}

std::string writeFileText(const FileText& text) {
    return text.form == FileText::Form::Utf16 ? quoteText(text.units) : quoteBytes(text.units);
}

void FirstSeen::note(TokenCursor& in, const Token& at, const std::string& key, const std::string& what) {
    // emplace leaves an existing entry untouched, so a repetition is reported with the line of the
    // first occurrence.
    const auto [it, added] = lines_.emplace(key, at.line);
    if (!added) in.fail(at, what + " given twice (first on line " + std::to_string(it->second) + ")");
}

} // namespace tapvane::tools
