/*
 * Turns the table of guest test cases into Case values, stopping at the first bad line with an
 * exception that carries its number. readCases loads a file whole and hands its text to
 * parseCases, which splits each line at the bars, trims the fields and checks them before it keeps
 * the case. The cases come back in table order.
 */
#include "tests/linux/CaseTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tapvane::guest {
namespace {

constexpr std::size_t kFields = 6;

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

std::optional<Compare> compareOf(std::string_view word) {
    if (word == "text") return Compare::Text;
    if (word == "keys") return Compare::Keys;
    if (word == "end") return Compare::End;
    return std::nullopt;
}

} // namespace

std::vector<Case> parseCases(std::string_view text) {
    std::vector<Case> cases;
    std::istringstream in{std::string(text)};
    std::string line;
    // Skipped lines are counted too, so the number in a message is the line's own in the table.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = "cases line " + std::to_string(number);
        if (trimmed(line).empty() || trimmed(line)[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        // A line that ends right at its fifth bar yields five fields, as getline gives no empty
        // last one, and so fails the count below.
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(trimmed(field));
        if (fields.size() != kFields)
            throw std::runtime_error(
                where + ": " + std::to_string(fields.size()) +
                " fields where NAME | LAYOUT | SETTINGS | KEYMAP | COMPARE | SCRIPT has 6");
        Case c{fields[0], fields[1], fields[2], fields[3], Compare::Text, {}};
        const auto compare = compareOf(fields[4]);
        if (!compare)
            throw std::runtime_error(where + ": unknown comparison '" + fields[4] + "' (text, keys or end)");
        c.compare = *compare;
        std::istringstream tokens(fields[5]);
        for (std::string token; tokens >> token;)
            c.script.push_back(token);
        if (c.name.empty() || c.layout.empty() || c.settings.empty() || c.keymap.empty() || c.script.empty())
            throw std::runtime_error(where +
                                     ": a case needs a name, a layout, settings, a keymap and a script");
        // The guest's answers are looked up by case name, so a repeated name would leave two cases
        // sharing one answer.
        for (const auto& other : cases)
            if (other.name == c.name)
                throw std::runtime_error(where + ": a second case named '" + c.name + "'");
        cases.push_back(std::move(c));
    }
    return cases;
}

std::vector<Case> readCases(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the cases '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return parseCases(text.str());
}

} // namespace tapvane::guest
