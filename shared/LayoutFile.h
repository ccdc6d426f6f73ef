// Layout files in the configuration program: the writer and the reader on the stream library.
#pragma once

#include "shared/KeyLayout.h"
#include "shared/Streams.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tapvane {

inline constexpr std::u16string_view kLayoutSource = u"KeyLayout";
inline constexpr std::u16string_view kInvalidLayoutMessage = u"Invalid Keys Layout File!";

// The magic, version 1, the fixed part, then an entry per defined key of set 0 and of set 1.
void writeLayout(const KeyLayout& model, StreamWriter& stream);
// What a read learnt besides the layout: the version the file gives, and the part of the file it was
// reading when it stopped, for the report.
struct LayoutReading {
    std::uint16_t version = 0;
    std::u16string part;
};

// Reads a whole layout; on any error the model is left as it was and the vela::IOException passes on.
void readLayout(KeyLayout& model, StreamReader& stream, LayoutReading* reading = nullptr);
} // namespace tapvane
