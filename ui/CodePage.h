// The device's 8-bit code page, Windows-1252: Latin-1 except for the block 0x80 to 0x9F.
#pragma once

#include <cstdint>

namespace vela {

char16_t windows1252ToUtf16(std::uint8_t byte);

} // namespace vela
