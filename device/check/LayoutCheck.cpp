#include "device/check/LayoutCheck.h"

#include "device/tools/FileImage.h"
#include "kernel/State.h"
#include "kernel/UsLayout.h"
#include "shared/FileFormats.h"
#include "storage/TextCodec.h"

#include <ce/keyboard.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>

namespace tapvane::check {
namespace {

using tools::FileText;
using tools::LayoutImage;

constexpr std::uint8_t kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr std::uint8_t kChar = static_cast<std::uint8_t>(CodeType::Char);

// The codes the device's keypad sends: letters, digits, the US punctuation keys, and the named keys.
bool onKeypad(unsigned vk) {
    static constexpr std::array<std::uint8_t, 30> kNamed = {
        0x08, 0x0D, 0x10, 0x11, 0x12, 0x14, 0x1B, 0x20, 0x25, 0x26, 0x27, 0x28, 0x2E, 0x2F, 0x5B,
        0x70, 0x71, 0x72, 0x73, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return true;
    return std::find(kNamed.begin(), kNamed.end(), vk) != kNamed.end();
}

std::string hexCode(unsigned value) {
    return ce::kernel::hex(value);
}

// The character a key-down of vk types in a key set, on the device's US layout; 0 for none.
char16_t typedCharacter(unsigned vk, int set) {
    std::array<BYTE, 256> keys{};
    if (set == 1) keys[VK_SHIFT] = 0x80;
    const auto c = ce::kernel::usLayoutCharacter(static_cast<BYTE>(vk), keys);
    return c && *c >= 0x20 ? static_cast<char16_t>(*c) : 0;
}

std::string shown(char16_t c) {
    return "'" + ce::storage::toUtf8(std::u16string(1, c)).value_or("?") + "'";
}

std::string shownText(std::u16string_view text) {
    constexpr std::size_t kShownLength = 24;
    const std::u16string head(text.substr(0, kShownLength));
    return "\"" + ce::storage::toUtf8(head).value_or("?") + (text.size() > kShownLength ? "...\"" : "\"");
}

std::string keyName(int set, unsigned vk) {
    std::string name = std::string(tools::keySetName(set)) + " " + hexCode(vk);
    if (const char16_t c = typedCharacter(vk, set))
        name += " (" + ce::storage::toUtf8(std::u16string(1, c)).value_or("?") + ")";
    return name;
}

std::string fakeKeyName(unsigned vk) {
    return "key " + hexCode(vk);
}

// Reads the file front to back as both readers do, noting what either of them refuses, misreads or cuts.
class Scan {
public:
    Scan(std::span<const std::uint8_t> bytes, std::vector<Finding>& findings)
        : bytes_(bytes), findings_(findings) {}

    // The image as far as the file holds it; nothing when the fixed part is not whole.
    std::optional<LayoutImage> run() {
        if (bytes_.size() < kLayoutMagic.size() ||
            !std::equal(kLayoutMagic.begin(), kLayoutMagic.end(), bytes_.begin())) {
            add(Severity::Error, "file", "magic",
                "not a layout file (\"TPVN Lite Keys Layout\" is missing): the service keeps its layout, the "
                "editor says \"Invalid Keys Layout File!\"");
            return std::nullopt;
        }
        at_ = kLayoutVersionOffset;
        if (left() < kLayoutEntriesOffset - kLayoutVersionOffset) {
            add(Severity::Error, "file", "tables",
                "the file ends at offset " + std::to_string(bytes_.size()) +
                    ", inside the version and the key "
                    "tables (" +
                    std::to_string(kLayoutEntriesOffset) + " bytes)");
            return std::nullopt;
        }
        LayoutImage image;
        image.version = loadU16(bytes_.data() + at_);
        at_ = kLayoutTablesOffset;
        image.shiftKey = bytes_[at_++];
        image.reserved = bytes_[at_++];
        for (auto* table : {&image.keyType[0], &image.keyType[1], &image.fakeFlag, &image.fakeCode}) {
            std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), kVirtualKeys, table->begin());
            at_ += kVirtualKeys;
        }
        for (int set = 0; set < kKeySets; ++set) {
            for (unsigned vk = 0; vk < kVirtualKeys; ++vk) {
                if (image.keyType[set][vk] != 0 && !entry(image, set, vk)) {
                    undefineFrom(image, set, vk);
                    return image;
                }
            }
        }
        if (left() != 0)
            add(Severity::Warning, "file", "entries",
                std::to_string(left()) + " bytes after the last key entry, which both readers leave unread");
        return image;
    }

private:
    std::size_t left() const { return bytes_.size() - at_; }
    void add(Severity s, std::string key, std::string field, std::string message) {
        findings_.push_back(Finding{s, std::move(key), std::move(field), std::move(message)});
    }

    bool entry(LayoutImage& image, int set, unsigned vk) {
        auto& e = image.entries[set][vk];
        const std::string key = keyName(set, vk);
        if (left() < 2 * kKeyCodeSize) {
            add(Severity::Error, key, "shiftCode",
                "the file ends inside the key's codes: the service loads no codes from here on, the editor "
                "refuses the file (end of file)");
            return false;
        }
        e.shiftCode = loadKeyCode(bytes_.data() + at_);
        e.optionCode = loadKeyCode(bytes_.data() + at_ + kKeyCodeSize);
        at_ += 2 * kKeyCodeSize;
        return text(e.comment, key, "comment") && text(e.string, key, "string");
    }

    bool text(FileText& text, const std::string& key, const std::string& field) {
        if (left() < kStringHeaderSize) {
            add(Severity::Error, key, field,
                "the file ends inside the text's header: the service loads no codes from here on, the editor "
                "refuses the file (end of file)");
            return false;
        }
        const std::uint8_t tag = bytes_[at_];
        const std::uint64_t length = loadU32(bytes_.data() + at_ + 1);
        const bool bytesForm = tag == kStringTagBytes;
        if (tag != kStringTagUtf16 && !bytesForm) {
            add(Severity::Error, key, field,
                "the tag " + hexCode(tag) +
                    " is neither 0xC2 (UTF-16) nor 0x0F (8-bit): the editor refuses the "
                    "file (\"Invalid CString stream\"), the service reads it as UTF-16");
        } else if (bytesForm) {
            add(Severity::Information, key, field,
                "8-bit text, which the writer never makes: the editor saves it back as UTF-16");
        }
        const std::uint64_t size = bytesForm ? length : 2 * length;
        if (size > left() - kStringHeaderSize) {
            add(Severity::Error, key, field,
                "claims " + std::to_string(length) + " characters, more than the " +
                    std::to_string(left() - kStringHeaderSize) +
                    " bytes left: the service loads no codes from here on, the editor refuses the file");
            return false;
        }
        at_ += kStringHeaderSize;
        text.form = bytesForm ? FileText::Form::Bytes : FileText::Form::Utf16;
        text.units.resize(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < text.units.size(); ++i)
            text.units[i] = bytesForm ? bytes_[at_ + i] : loadU16(bytes_.data() + at_ + 2 * i);
        at_ += static_cast<std::size_t>(size);
        return true;
    }

    // The entries the file ends before are not in force: the checks below leave them alone.
    static void undefineFrom(LayoutImage& image, int set, unsigned vk) {
        for (; set < kKeySets; ++set, vk = 0) {
            for (; vk < kVirtualKeys; ++vk)
                image.keyType[set][vk] = 0;
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::vector<Finding>& findings_;
    std::size_t at_ = 0;
};

class Checks {
public:
    Checks(const LayoutImage& image, std::vector<Finding>& findings) : image_(image), findings_(findings) {}

    void run() {
        if (image_.version != kLayoutVersion)
            add(Severity::Information, "file", "version",
                "version " + std::to_string(image_.version) +
                    " where the writer puts 1; neither reader checks it");
        if (image_.shiftKey != 0 && !onKeypad(image_.shiftKey))
            add(Severity::Information, "file", "shiftKey",
                "the selection modifier " + hexCode(image_.shiftKey) +
                    " is a code the device's keypad never sends");
        for (int set = 0; set < kKeySets; ++set) {
            for (unsigned vk = 0; vk < kVirtualKeys; ++vk) {
                if (image_.keyType[set][vk] != 0) key(set, vk);
            }
        }
        for (unsigned vk = 0; vk < kVirtualKeys; ++vk)
            fake(vk);
        loops();
    }

private:
    void add(Severity s, std::string key, std::string field, std::string message) {
        findings_.push_back(Finding{s, std::move(key), std::move(field), std::move(message)});
    }

    bool definedAsVKey(unsigned vk) const {
        return image_.keyType[0][vk] == kVKey || image_.keyType[1][vk] == kVKey;
    }
    bool fakes(unsigned vk) const { return image_.fakeFlag[vk] != 0 && definedAsVKey(vk); }

    // Another key of the layout sends vk: a fake, or a VKey shift or option code, which the service injects
    // so that it runs through the service like a typed key.
    bool produced(unsigned vk) const {
        for (unsigned other = 0; other < kVirtualKeys; ++other) {
            if (other == vk) continue;
            if (fakes(other) && image_.fakeCode[other] == vk) return true;
            for (int set = 0; set < kKeySets; ++set) {
                if (image_.keyType[set][other] == 0) continue;
                for (const KeyCode c :
                     {image_.entries[set][other].shiftCode, image_.entries[set][other].optionCode}) {
                    if (c.type == kVKey && (c.code & 0xFF) == vk) return true;
                }
            }
        }
        return false;
    }

    // What a press of the key gives in its set when no double click or hold comes into it.
    char16_t givesAnyway(int set, unsigned vk) const {
        if (image_.keyType[set][vk] == kVKey && image_.fakeFlag[vk] != 0)
            return image_.fakeCode[vk] != 0 ? typedCharacter(image_.fakeCode[vk], set) : 0;
        return typedCharacter(vk, set);
    }

    void key(int set, unsigned vk) {
        const std::string name = keyName(set, vk);
        const std::uint8_t type = image_.keyType[set][vk];
        if (type != kVKey && type != kChar)
            add(Severity::Warning, name, "keyType",
                "type " + std::to_string(type) +
                    " is neither VKey (1) nor Char (2): the service takes it as a "
                    "Char key, the editor's key list shows no key");
        if (!onKeypad(vk)) {
            if (produced(vk)) {
                add(Severity::Information, name, "keyType",
                    hexCode(vk) +
                        " is a code the device's keypad never sends: only this layout's fakes and VKey "
                        "codes reach it");
            } else {
                add(Severity::Warning, name, "keyType",
                    "no key produces " + hexCode(vk) +
                        ": neither the keypad nor a fake or VKey code of this layout sends it, so the entry "
                        "is "
                        "never used");
            }
        }
        if (set == 1 && type == kVKey) {
            if (image_.keyType[0][vk] != 0) {
                add(Severity::Warning, name, "keyType",
                    "a VKey entry in the shifted set shadows the normal entry of " + hexCode(vk) +
                        ": the key list shows both as " + hexCode(vk) +
                        ", and editing this one moves it onto the "
                        "normal one");
            } else {
                add(Severity::Information, name, "keyType",
                    "a VKey entry in the shifted set, which the editor never makes: editing it moves it to "
                    "the "
                    "normal set");
            }
        }
        const auto& entry = image_.entries[set][vk];
        code(set, vk, name, "shiftCode", entry.shiftCode);
        code(set, vk, name, "optionCode", entry.optionCode);
        string(name, entry.string.units);
    }

    void code(int set, unsigned vk, const std::string& name, const char* field, KeyCode c) {
        if (c.type == 0) return;
        if (c.type != kVKey && c.type != kChar) {
            add(Severity::Warning, name, field,
                "code type " + std::to_string(c.type) +
                    " is neither VKey (1) nor Char (2): the service sends "
                    "nothing for it");
            return;
        }
        if (c.type == kChar && c.code == 0) {
            add(Severity::Warning, name, field,
                "the character 0: the service posts a NUL, the editor stores no code");
            return;
        }
        const char16_t gives =
            c.type == kChar ? static_cast<char16_t>(c.code) : typedCharacter(c.code & 0xFF, set);
        if (gives != 0 && gives == givesAnyway(set, vk))
            add(Severity::Warning, name, field, "gives " + shown(gives) + ", what the key gives anyway");
        if (c.type == kVKey && !onKeypad(c.code & 0xFF))
            add(Severity::Information, name, field,
                "VKey " + hexCode(c.code & 0xFF) + " is a code the device's keypad never sends");
    }

    void string(const std::string& name, const std::u16string& units) {
        if (units.empty()) return;
        for (std::size_t i = 0; i < units.size() && i < kServiceStringLimit; ++i) {
            if (units.find(units[i]) != i) continue;
            const auto again = units.find(units[i], i + 1);
            if (again != std::u16string::npos && again < kServiceStringLimit) {
                add(Severity::Warning, name, "string",
                    "the cycle shows " + shown(units[i]) + " more than once in " + shownText(units));
                break;
            }
        }
        if (units.size() > kEditorStringLimit) {
            add(Severity::Warning, name, "string",
                std::to_string(units.size()) + " characters: the editor's String field holds " +
                    std::to_string(kEditorStringLimit) + " and cuts the rest when the key is edited");
        }
        if (units.size() > kServiceStringLimit) {
            add(Severity::Warning, name, "string",
                std::to_string(units.size()) + " characters: the service keeps the first " +
                    std::to_string(kServiceStringLimit));
        }
    }

    void fake(unsigned vk) {
        const std::uint8_t flag = image_.fakeFlag[vk];
        const std::uint8_t target = image_.fakeCode[vk];
        const std::string name = fakeKeyName(vk);
        if (flag == 0) {
            if (target != 0)
                add(Severity::Information, name, "fakeCode",
                    "fake code " + hexCode(target) + " is kept while \"Fake this key with\" is off");
            return;
        }
        if (!definedAsVKey(vk)) {
            add(Severity::Warning, name, "fakeFlag",
                "the fake is never made: only a key defined as VKey is faked, and " + hexCode(vk) +
                    " is not");
            return;
        }
        if (!onKeypad(vk) && !produced(vk)) {
            add(Severity::Warning, name, "fakeFlag",
                "the fake is never made: no key produces " + hexCode(vk));
            return;
        }
        if (target == vk) {
            add(Severity::Warning, name, "fakeCode",
                "faked with itself, which the editor never stores: the key comes out as it is");
        } else if (target != 0 && !onKeypad(target)) {
            add(Severity::Information, name, "fakeCode",
                "fake code " + hexCode(target) + " is a code the device's keypad never sends");
        }
    }

    // Fakes of fakes: a chain that comes back to a key it has passed is a loop, reported once at its
    // smallest key.
    void loops() {
        for (unsigned start = 0; start < kVirtualKeys; ++start) {
            // A key faked with itself has its own finding.
            if (!fakes(start) || image_.fakeCode[start] == 0 || image_.fakeCode[start] == start) continue;
            std::vector<unsigned> chain{start};
            unsigned next = image_.fakeCode[start];
            while (std::find(chain.begin(), chain.end(), next) == chain.end() && fakes(next) &&
                   image_.fakeCode[next] != 0) {
                chain.push_back(next);
                next = image_.fakeCode[next];
            }
            if (next != start || *std::min_element(chain.begin(), chain.end()) != start) continue;
            std::string shownChain;
            for (unsigned vk : chain)
                shownChain += hexCode(vk) + " -> ";
            add(Severity::Warning, fakeKeyName(start), "fakeCode",
                "the fakes form a loop: " + shownChain + hexCode(start) +
                    "; the service stops the chain where it comes back and passes that key as it is");
        }
    }

    const LayoutImage& image_;
    std::vector<Finding>& findings_;
};

} // namespace

std::vector<Finding> checkLayout(std::span<const std::uint8_t> bytes) {
    std::vector<Finding> findings;
    const auto image = Scan(bytes, findings).run();
    if (image) Checks(*image, findings).run();
    return findings;
}

const char* severityName(Severity severity) {
    switch (severity) {
    case Severity::Information:
        return "information";
    case Severity::Warning:
        return "warning";
    case Severity::Error:
        return "error";
    }
    return "error";
}

int exitStatus(const std::vector<Finding>& findings, bool strict) {
    const auto has = [&](Severity s) {
        return std::any_of(findings.begin(), findings.end(),
                           [s](const Finding& f) { return f.severity == s; });
    };
    if (has(Severity::Error)) return 2;
    if (strict && has(Severity::Warning)) return 1;
    return 0;
}

nlohmann::ordered_json findingsJson(const std::string& file, const std::vector<Finding>& findings) {
    nlohmann::ordered_json out;
    out["file"] = file;
    out["findings"] = nlohmann::ordered_json::array();
    std::array<std::size_t, 3> counts{};
    for (const Finding& f : findings) {
        out["findings"].push_back({{"severity", severityName(f.severity)},
                                   {"key", f.key},
                                   {"field", f.field},
                                   {"message", f.message}});
        ++counts[static_cast<std::size_t>(f.severity)];
    }
    out["errors"] = counts[static_cast<std::size_t>(Severity::Error)];
    out["warnings"] = counts[static_cast<std::size_t>(Severity::Warning)];
    out["information"] = counts[static_cast<std::size_t>(Severity::Information)];
    return out;
}

std::string findingsText(const std::string& file, const std::vector<Finding>& findings) {
    std::ostringstream out;
    for (const Finding& f : findings)
        out << file << ": " << severityName(f.severity) << ": " << f.key << ", " << f.field << ": "
            << f.message << "\n";
    return out.str();
}

} // namespace tapvane::check
