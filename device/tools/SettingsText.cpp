#include "device/tools/FieldLine.h"
#include "device/tools/TextForms.h"

#include "shared/FileFormats.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

namespace tapvane::tools {
namespace {

// Passed to TokenCursor::number as the inclusive limit, so the narrowing cast to sixteen bits
// loses nothing: 65535 is stored, 65536 is an error.
constexpr std::uint64_t kMaxWord = 0xFFFF;
constexpr std::size_t kMaxTexts = 0xFFFF; // the count field has sixteen bits

// The record's sixteen-bit fields by their names, in the order of their offsets.
using Field = std::uint16_t SettingsRecord::*;
// settingsText prints in this order; parseSettingsText searches by name, so the lines of a text
// may come in another order.
constexpr std::pair<const char*, Field> kFields[] = {
    {"version", &SettingsRecord::version},
    {"enabled", &SettingsRecord::enabled},
    {"showTrayIcon", &SettingsRecord::showTrayIcon},
    {"enableOnReset", &SettingsRecord::enableOnReset},
    {"doubleClickAction", &SettingsRecord::doubleClickAction},
    {"doubleClickTimeout", &SettingsRecord::doubleClickTimeout},
    {"holdAction", &SettingsRecord::holdAction},
    {"holdTimeout", &SettingsRecord::holdTimeout},
    {"dpadSelection", &SettingsRecord::dpadSelection},
    {"centreButton", &SettingsRecord::centreButton},
    {"cursorMode", &SettingsRecord::cursorMode},
    {"holdRepeatAfter", &SettingsRecord::holdRepeatAfter},
    {"doubleClickRepeatAfter", &SettingsRecord::doubleClickRepeatAfter},
};

template <std::size_t N>
bool allZero(const std::array<std::uint8_t, N>& bytes) {
    for (std::uint8_t b : bytes) {
        if (b != 0) return false;
    }
    return true;
}

// With no line written, the parser leaves these bytes as its starting record has them. The round
// trip therefore needs that record to hold zeros here.
template <std::size_t N>
void writeReserved(std::ostream& out, const char* name, const std::array<std::uint8_t, N>& bytes) {
    if (allZero(bytes)) return;
    out << name;
    for (std::uint8_t b : bytes)
        out << " " << hex(b, 2);
    out << "\n";
}

// Exactly N numbers are required: a missing one fails in number(), an extra one in expectEnd().
template <std::size_t N>
void readReserved(TokenCursor& in, std::array<std::uint8_t, N>& bytes) {
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(in.number("a reserved byte (" + std::to_string(N) + " in all)", 0xFF));
    in.expectEnd();
}

} // namespace

std::string settingsText(const SettingsImage& image) {
    std::ostringstream out;
    out << "# Tapvane Lite settings\n";
    for (const auto& [name, field] : kFields)
        out << name << " " << image.record.*field << "\n";
    writeReserved(out, "reserved26", image.record.reserved26);
    writeReserved(out, "reserved40", image.record.reserved40);
    // An empty list still gets its "exceptions" line, which keeps it distinct from a file without
    // a list.
    if (image.exceptions) {
        const auto& texts = *image.exceptions;
        const std::size_t applications = texts.size() / 2;
        out << "exceptions  # " << applications << (applications == 1 ? " application\n" : " applications\n");
        // Even indexes are names and odd ones paths. With three texts, the second round writes
        // texts[2] alone.
        for (std::size_t i = 0; i < texts.size(); i += 2) {
            out << "app " << writeFileText(texts[i]);
            if (i + 1 < texts.size()) out << " " << writeFileText(texts[i + 1]);
            out << "\n";
        }
    }
    return out.str();
}

SettingsImage parseSettingsText(std::string_view text) {
    SettingsImage image;
    applyDefaults(image.record); // fields the text leaves out take the defaults of a new settings file
    FirstSeen seen;
    int lineNumber = 0;
    bool lastAppIsHalf = false;
    int versionLine = 0;
    std::optional<Token> exceptionsAt;
    for (std::string_view line : splitLines(text)) {
        ++lineNumber;
        const auto tokens = tokenizeLine(line, lineNumber);
        if (tokens.empty()) continue;
        TokenCursor in(tokens, lineNumber, line);
        const Token& head =
            in.take(Token::Kind::Word, "a field name, reserved26, reserved40, exceptions or app");
        if (head.word == "app") {
            if (!image.exceptions) in.fail(head, "'app' before the 'exceptions' line");
            if (lastAppIsHalf) in.fail(head, "only the last application may come without a path");
            auto& texts = *image.exceptions;
            texts.push_back(readFileText(in, "the application's name"));
            if (!in.atEnd()) texts.push_back(readFileText(in, "the application's path"));
            if (texts.size() > kMaxTexts) in.fail(head, "more than 65535 exception texts");
            lastAppIsHalf = texts.size() % 2 != 0;
            in.expectEnd();
            continue;
        }
        seen.note(in, head, head.word, "'" + head.word + "'");
        if (head.word == "exceptions") {
            exceptionsAt = head;
            image.exceptions.emplace();
            in.expectEnd();
        } else if (head.word == "reserved26") {
            readReserved(in, image.record.reserved26);
        } else if (head.word == "reserved40") {
            readReserved(in, image.record.reserved40);
        } else {
            const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                            [&](const auto& f) { return head.word == f.first; });
            if (field == std::end(kFields)) in.fail(head, "unknown settings field '" + head.word + "'");
            image.record.*(field->second) = static_cast<std::uint16_t>(in.number(head.word, kMaxWord));
            if (head.word == "version") versionLine = lineNumber;
            in.expectEnd();
        }
    }
    if (exceptionsAt && image.record.version == kSettingsVersionWithoutList) {
        throw TextError(exceptionsAt->line, exceptionsAt->column,
                        "a version-1 file ends after the record and has no exception list (version 1 is given on "
                        "line " + std::to_string(versionLine) + ")");
    }
    return image;
}

} // namespace tapvane::tools
