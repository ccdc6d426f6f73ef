/*
 * Turns the registry tree into JSON text and back. Writing goes down from each root and stores a
 * value as text, a list of texts or a number when that form gives back exactly the same bytes, and
 * as hex otherwise. Reading is strict: unknown fields, ill-fitting types and names that differ
 * only in case throw a Fault, which registryFromText catches and returns as a message. The tree is
 * read into a separate set of roots that replaces the caller's only after the whole text has been
 * accepted.
 */
#include "storage/RegistryFile.h"

#include "storage/CaseFold.h"
#include "storage/TextCodec.h"

#include <ce/registry.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace ce::storage {
namespace {

using nlohmann::json;

// The reader accepts exactly this name and version, so changing either one makes existing registry
// files unreadable.
constexpr const char* FORMAT_NAME = "tapvane-registry";
constexpr int FORMAT_VERSION = 1;

struct TypeName {
    DWORD type;
    const char* name;
};
// Used in both directions: valueToJson writes these names and typeOf reads them. A type that is
// not listed is written as its number.
constexpr TypeName TYPE_NAMES[] = {{REG_NONE, "REG_NONE"},     {REG_SZ, "REG_SZ"},         {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
                                   {REG_BINARY, "REG_BINARY"}, {REG_DWORD, "REG_DWORD"}, {REG_MULTI_SZ, "REG_MULTI_SZ"}};

// ---- bytes and texts ----

std::vector<BYTE> bytesOf(const std::u16string& units) {
    // The low byte goes first whatever the host's byte order: the unit 0x0041 becomes the bytes 41
    // 00.
    std::vector<BYTE> out;
    for (char16_t u : units) {
        out.push_back(static_cast<BYTE>(u & 0xFF));
        out.push_back(static_cast<BYTE>(u >> 8));
    }
    return out;
}

// The reverse of bytesOf. An odd number of bytes cannot be whole units and gives nothing, which
// sends the value to the hex form.
std::optional<std::u16string> unitsOf(const std::vector<BYTE>& data) {
    if (data.size() % 2) return std::nullopt;
    std::u16string out;
    for (std::size_t i = 0; i < data.size(); i += 2) out += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    return out;
}

// Writes two digits for each byte, leading zero included, so 0x0A becomes "0a" and bytesOfHex can
// split the text into pairs.
std::string hexOf(const std::vector<BYTE>& data) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (BYTE b : data) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 0xF];
    }
    return out;
}

// Takes digits of either case, though hexOf writes small letters. An odd length or a foreign
// character gives nothing, and dataOf reports it.
std::optional<std::vector<BYTE>> bytesOfHex(const std::string& hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2) return std::nullopt;
    std::vector<BYTE> out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<BYTE>(hi << 4 | lo));
    }
    return out;
}

// The text of a string value whose bytes are exactly that text and one terminating zero.
std::optional<std::string> textOf(const std::vector<BYTE>& data) {
    auto units = unitsOf(data);
    // The bytes 41 00 00 00 give "A". The bytes 41 00 alone lack the final zero and must go to
    // hex, because reading a text back adds that zero.
    if (!units || units->empty() || units->back() != 0) return std::nullopt;
    units->pop_back();
    return toUtf8(*units);
}

// The texts of a REG_MULTI_SZ whose bytes are exactly those non-empty texts, each ended by a zero, and one more zero.
std::optional<std::vector<std::string>> textsOf(const std::vector<BYTE>& data) {
    auto units = unitsOf(data);
    if (!units || units->empty() || units->back() != 0) return std::nullopt;
    // Removes the zero that ends the list; the zeros that end the single texts stay for the loop.
    // The units a 0 b 0 0 become a 0 b 0 and yield "a" and "b".
    units->pop_back();
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < units->size()) {
        std::size_t end = units->find(u'\0', start);
        // No zero found means the last text lacks its own end, and end == start means an empty
        // text. The reader could not rebuild either from a list, so both go to hex.
        if (end == std::u16string::npos || end == start) return std::nullopt;
        auto text = toUtf8(std::u16string_view(*units).substr(start, end - start));
        if (!text) return std::nullopt;
        out.push_back(std::move(*text));
        start = end + 1;
    }
    return out;
}

// ---- writing ----

json valueToJson(const RegistryValue& value) {
    json out = json::object();
    // The number stands unless the loop finds a name to replace it.
    out["type"] = value.type;
    for (const auto& t : TYPE_NAMES)
        if (t.type == value.type) out["type"] = t.name;
    const auto& data = value.data;
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && textOf(data)) {
        out["text"] = *textOf(data);
    } else if (value.type == REG_MULTI_SZ && textsOf(data)) {
        out["strings"] = *textsOf(data);
    } else if (value.type == REG_DWORD && data.size() == 4) {
        // The first byte is the lowest: 02 01 00 00 is 258. The top byte is widened to unsigned
        // first, since a value such as 0xFF shifted by 24 does not fit an int.
        out["dword"] = static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    } else {
        // Takes whatever the readable forms cannot hold exactly, such as a string without its
        // final zero or a REG_DWORD that is not four bytes long.
        out["hex"] = hexOf(data);
    }
    return out;
}

// Names are written in their stored spelling, not in the folded form that keys the maps. Empty
// groups are left out, so a key without subkeys and values becomes {}.
json keyToJson(const RegistryKey& key) {
    json out = json::object();
    if (!key.subkeys.empty()) {
        json& keys = out["keys"] = json::object();
        for (const auto& [folded, sub] : key.subkeys) keys[*toUtf8(sub->name)] = keyToJson(*sub);
    }
    if (!key.values.empty()) {
        json& values = out["values"] = json::object();
        for (const auto& [folded, value] : key.values) values[*toUtf8(value.name)] = valueToJson(value);
    }
    return out;
}

// ---- reading ----

// A fault found while reading, with the place it was found in.
struct Fault {
    std::string text;
};

// `where` is the path of keys down to the fault. Being noreturn, this lets typeOf end in a call to
// it without a return value.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Fault{where + ": " + what}; }

std::u16string nameOf(const std::string& where, const std::string& utf8, const char* kind) {
    auto name = toUtf16(utf8);
    if (!name) fail(where, std::string(kind) + " name is not valid UTF-8");
    // Counted in UTF-16 units after the conversion, not in the bytes of the file.
    if (name->size() > MAX_REGISTRY_NAME) fail(where, std::string(kind) + " name is longer than 255 characters");
    // A backslash separates the names in a key path, so a key with one in its name could not be
    // reached. Value names may hold it.
    if (name->find(u'\\') != std::u16string::npos && std::string(kind) == "key") fail(where, "key name holds a backslash");
    return *name;
}

DWORD typeOf(const std::string& where, const json& type) {
    // Plain numbers are accepted for the types without a name. Negative numbers and fractions are
    // not unsigned integers and fail.
    if (type.is_number_unsigned() && type.get<std::uint64_t>() <= 0xFFFFFFFFu) return type.get<DWORD>();
    if (type.is_string())
        for (const auto& t : TYPE_NAMES)
            if (type.get<std::string>() == t.name) return t.type;
    fail(where, "field \"type\" must be a type name such as \"REG_SZ\" or a number from 0 to 4294967295");
}

std::vector<BYTE> dataOf(const std::string& where, const json& value, DWORD type) {
    const char* fields[] = {"text", "strings", "dword", "hex"};
    // Counted before any field is read, so a value with both "text" and "hex" is refused instead
    // of one silently winning.
    int present = 0;
    for (const char* f : fields) present += value.contains(f) ? 1 : 0;
    if (present != 1) fail(where, "needs exactly one of the fields \"text\", \"strings\", \"dword\", \"hex\"");
    for (const auto& [field, unused] : value.items())
        if (field != "type" && field != "text" && field != "strings" && field != "dword" && field != "hex")
            fail(where, "unknown field \"" + field + "\"");
    auto sizedText = [&](const json& text, const char* field) {
        if (!text.is_string()) fail(where, std::string("field \"") + field + "\" must hold texts");
        auto units = toUtf16(text.get<std::string>());
        if (!units) fail(where, std::string("field \"") + field + "\" is not valid UTF-8");
        return *units;
    };
    if (value.contains("text")) {
        if (type != REG_SZ && type != REG_EXPAND_SZ) fail(where, "field \"text\" needs type REG_SZ or REG_EXPAND_SZ");
        // Puts back the final zero that textOf took off: "A" becomes 41 00 00 00.
        return bytesOf(sizedText(value["text"], "text") + u'\0');
    }
    if (value.contains("strings")) {
        if (type != REG_MULTI_SZ) fail(where, "field \"strings\" needs type REG_MULTI_SZ");
        if (!value["strings"].is_array()) fail(where, "field \"strings\" must be a list of texts");
        std::u16string all;
        for (const json& s : value["strings"]) {
            auto units = sizedText(s, "strings");
            // Either one would change the list when the bytes are read again: an empty text looks
            // like the end, and a zero inside a text splits it in two.
            if (units.empty() || units.find(u'\0') != std::u16string::npos)
                fail(where, "field \"strings\" holds an empty text or a zero character");
            all += units + u'\0';
        }
        // Adds the zero that ends the list: ["a", "b"] becomes the five units a 0 b 0 0, ten
        // bytes.
        return bytesOf(all + u'\0');
    }
    if (value.contains("dword")) {
        const json& d = value["dword"];
        if (type != REG_DWORD) fail(where, "field \"dword\" needs type REG_DWORD");
        if (!d.is_number_unsigned() || d.get<std::uint64_t>() > 0xFFFFFFFFu)
            fail(where, "field \"dword\" must be a number from 0 to 4294967295");
        auto v = d.get<std::uint32_t>();
        // Low byte first, the reverse of valueToJson: 258 becomes 02 01 00 00.
        return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
    }
    // Hex is allowed with every type, because valueToJson falls back to it for data of any type.
    if (!value["hex"].is_string()) fail(where, "field \"hex\" must be a text of hexadecimal digits");
    auto bytes = bytesOfHex(value["hex"].get<std::string>());
    if (!bytes) fail(where, "field \"hex\" must hold an even number of hexadecimal digits");
    return *bytes;
}

// Fills a key whose depth the caller has already set; the depths of the children and the nesting
// limit are counted from it.
void keyFromJson(const std::string& where, const json& in, RegistryKey& key) {
    if (!in.is_object()) fail(where, "a key must be an object");
    for (const auto& [field, unused] : in.items())
        if (field != "keys" && field != "values") fail(where, "unknown field \"" + field + "\"");
    if (in.contains("keys")) {
        if (!in["keys"].is_object()) fail(where, "field \"keys\" must be an object");
        // Checked before going down, so the limit also bounds how deep this function calls itself.
        if (key.depth + 1 > MAX_KEY_DEPTH) fail(where, "keys nest deeper than 512 levels");
        for (const auto& [name, sub] : in["keys"].items()) {
            std::string at = where + "\\" + name;
            auto child = std::make_shared<RegistryKey>();
            child->name = nameOf(at, name, "key");
            if (child->name.empty()) fail(at, "key name is empty");
            child->depth = key.depth + 1;
            // The child joins the tree before it is filled; the map and `child` share one object,
            // so the call below fills the key in place. emplace refuses a second name with the
            // same folded form, such as "Soft" after "SOFT".
            if (!key.subkeys.emplace(fold(child->name), child).second)
                fail(at, "key appears twice (key names compare without regard to case)");
            keyFromJson(at, sub, *child);
        }
    }
    if (in.contains("values")) {
        if (!in["values"].is_object()) fail(where, "field \"values\" must be an object");
        for (const auto& [name, value] : in["values"].items()) {
            std::string at = where + ": value \"" + name + "\"";
            RegistryValue v;
            v.name = nameOf(at, name, "value");
            if (!value.is_object()) fail(at, "a value must be an object");
            if (!value.contains("type")) fail(at, "field \"type\" is missing");
            v.type = typeOf(at, value["type"]);
            v.data = dataOf(at, value, v.type);
            if (!key.values.emplace(fold(v.name), std::move(v)).second)
                fail(at, "value appears twice (value names compare without regard to case)");
        }
    }
}

} // namespace

std::string registryToText(const RegistryRoots& roots) {
    json out = json::object();
    out["format"] = FORMAT_NAME;
    out["version"] = FORMAT_VERSION;
    // Each root is written even when it is empty, though the reader also accepts a file that
    // leaves one out.
    for (RootKey root : ROOT_KEYS) out[rootKeyName(root)] = keyToJson(*roots[root]);
    return out.dump(2) + "\n";
}

std::string registryFromText(std::string_view text, RegistryRoots& roots) {
    json in;
    try {
        in = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Syntax errors and numbers too large to hold both end up here. The library's message starts
        // with its own tag in brackets; the rest says where and what.
        std::string what = e.what();
        auto tagEnd = what.find("] ");
        return "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    }
    try {
        if (!in.is_object()) fail("file", "must hold one JSON object");
        if (!in.contains("format") || in["format"] != FORMAT_NAME) fail("file", "field \"format\" must be \"" + std::string(FORMAT_NAME) + "\"");
        if (!in.contains("version") || in["version"] != FORMAT_VERSION)
            fail("file", "field \"version\" must be " + std::to_string(FORMAT_VERSION));
        // Faults below leave through an exception, so a half-read tree stays in here and the
        // caller's roots remain as they were.
        RegistryRoots loaded;
        for (const auto& [field, unused] : in.items()) {
            bool known = field == "format" || field == "version";
            for (RootKey root : ROOT_KEYS) known = known || field == rootKeyName(root);
            if (!known) fail("file", "unknown root key \"" + field + "\"");
        }
        // A root missing from the file stays as constructed.
        for (RootKey root : ROOT_KEYS)
            if (in.contains(rootKeyName(root))) keyFromJson(rootKeyName(root), in[rootKeyName(root)], *loaded[root]);
        roots = std::move(loaded);
    } catch (const Fault& fault) {
        return fault.text;
    } catch (const json::exception& e) {
        // Catches what the library itself throws during the walk, so its exceptions also reach the
        // caller as text.
        return std::string("unexpected content: ") + e.what();
    }
    // The empty text is the sign of success that Registry::load tests for.
    return {};
}

} // namespace ce::storage
