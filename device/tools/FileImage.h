// Exact images of layout and settings files as the file tools see them: every byte of a well-formed file
// has a place, so that writing an image back gives the same bytes. Parsing is strict and names the offset
// and the field of the first fault.
#pragma once

#include "shared/KeyCode.h"
#include "shared/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tapvane::tools {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A serialized string in either of its forms. For the 8-bit form every unit holds one byte.
struct FileText {
    enum class Form { Utf16, Bytes };
    Form form = Form::Utf16;
    std::u16string units;
    friend bool operator==(const FileText&, const FileText&) = default;
};

struct LayoutImage {
    struct Entry {
        KeyCode shiftCode;
        KeyCode optionCode;
        FileText comment;
        FileText string;
    };
    std::uint16_t version = 1;
    std::uint8_t shiftKey = 0;
    std::uint8_t reserved = 0;
    std::array<std::array<std::uint8_t, kVirtualKeys>, kKeySets> keyType{};
    std::array<std::uint8_t, kVirtualKeys> fakeFlag{};
    std::array<std::uint8_t, kVirtualKeys> fakeCode{};
    // Meaningful only where keyType is not 0: other entries are not in the file.
    std::array<std::array<Entry, kVirtualKeys>, kKeySets> entries; // no "{}": clang 14 crashes on it
};

struct SettingsImage {
    SettingsRecord record;
    // Present when the file goes on after the record: the count and the texts (Name, Path, ...).
    std::optional<std::vector<FileText>> exceptions;
};

LayoutImage parseLayoutImage(std::span<const std::uint8_t> bytes); // throws FormatError
std::vector<std::uint8_t> layoutImageBytes(const LayoutImage& image);

SettingsImage parseSettingsImage(std::span<const std::uint8_t> bytes); // throws FormatError
std::vector<std::uint8_t> settingsImageBytes(const SettingsImage& image);

// Why a key's string of `length` characters is refused: "300 characters, more than the 255 ...".
std::string tooLongKeyString(std::size_t length);

// "normal" or "shifted", as the text form names the key sets.
const char* keySetName(int set);

} // namespace tapvane::tools
