// A line of a text form after its leading words: name=value fields in any order, each at most once.
#pragma once

#include "device/tools/FileImage.h"
#include "device/tools/TextSyntax.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace tapvane::tools {

using FieldReader = std::function<void(TokenCursor&)>;

// Reads the fields that remain on the line; a name that is not among `fields`, or that comes twice, is an
// error naming its column.
void readFields(TokenCursor& in, const std::map<std::string, FieldReader>& fields);

// Reads a text in either form: "..." (UTF-16) or b"..." (8-bit).
FileText readFileText(TokenCursor& in, std::string_view what);
std::string writeFileText(const FileText& text);

// Remembers the line where each unique thing was first given, so that a repetition names it.
class FirstSeen {
public:
    // Fails on `at` when `key` was already seen.
    void note(TokenCursor& in, const Token& at, const std::string& key, const std::string& what);

private:
    std::map<std::string, int> lines_;
};

} // namespace tapvane::tools
