// Reading a help document on the device: its file, or the ROM's copy of a document in "\\Windows" that the
// file system lacks; and the page the viewer shows in place of a document it cannot show.
#pragma once

#include "device/programs/help/HelpDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tapvane::help {

// A document's bytes as text: UTF-16LE after its byte-order mark (a lone surrogate becoming U+FFFD), else
// UTF-8, with or without its byte-order mark; nothing for bytes that are neither.
std::optional<std::u16string> decodeDocument(std::string_view bytes);

// The document at the device path, or the sentence that says why it cannot be shown (naming the file and
// the device's error code). Files over 1 MB are refused.
using LoadedDocument = std::variant<HelpDocument, std::u16string>;
LoadedDocument loadDocument(const std::u16string& path);

// A page saying that there is no help to show, and why.
HelpDocument errorPage(const std::u16string& reason);

} // namespace tapvane::help
