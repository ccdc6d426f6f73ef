#include "shared/ServiceLayoutFile.h"

#include "shared/FileFormats.h"
#include "shared/ServiceFile.h"

#include <ce/nls.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace tapvane {
namespace {

// The bytes of one character of a serialized string: two in the UTF-16 form, one in the 8-bit form, which
// `tapvane layout build` writes and the configuration program reads too. Another tag is taken for UTF-16.
std::uint64_t unitSize(std::uint8_t tag) {
    return tag == kStringTagBytes ? 1 : 2;
}

// Reads one key's entry; false when the file ends inside it. The comment is skipped.
bool readEntry(ServiceFile& file, ServiceKeyLayout& layout, int set, int vk) {
    std::uint8_t codes[2 * kKeyCodeSize];
    if (!file.read(codes, sizeof codes)) return false;
    layout.shiftCode[set][vk] = loadKeyCode(codes);
    layout.optionCode[set][vk] = loadKeyCode(codes + kKeyCodeSize);

    std::uint8_t header[kStringHeaderSize];
    if (!file.read(header, sizeof header) || !file.skip(unitSize(header[0]) * loadU32(header + 1))) return false;
    if (!file.read(header, sizeof header)) return false;
    const std::uint64_t unit = unitSize(header[0]);
    const std::uint32_t length = loadU32(header + 1);
    if (unit * length > file.remaining()) return false;

    const std::uint32_t kept = std::min(length, kMaxKeyStringLength);
    auto copy = std::make_unique_for_overwrite<char16_t[]>(kept + 1);
    if (unit == 1) {
        std::uint8_t body[kMaxKeyStringLength];
        if (!file.read(body, kept) || !file.skip(length - kept)) return false;
        if (kept > 0)
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(body), static_cast<int>(kept), copy.get(),
                                static_cast<int>(kept));
    } else {
        // The file's units are little-endian, as the host's are: they are read in place.
        if (!file.read(copy.get(), unit * kept) || !file.skip(unit * (length - kept))) return false;
        if constexpr (std::endian::native != std::endian::little) {
            for (std::uint32_t i = 0; i < kept; ++i)
                copy[i] = loadU16(reinterpret_cast<const std::uint8_t*>(copy.get() + i));
        }
    }
    copy[kept] = 0;
    layout.string[set][vk] = std::move(copy);
    layout.stringLength[set][vk] = static_cast<std::uint8_t>(kept);
    return true;
}

} // namespace

bool loadLayoutFile(ServiceKeyLayout& layout, std::u16string_view path) {
    ServiceFile file(path, ServiceFile::Access::Read);
    return file.isOpen() && loadLayoutFile(layout, file);
}

bool loadLayoutFile(ServiceKeyLayout& layout, ServiceFile& file) {
    std::uint8_t magic[kLayoutMagic.size()];
    if (!file.read(magic, sizeof magic) || !std::equal(kLayoutMagic.begin(), kLayoutMagic.end(), magic))
        return false;

    // The new layout is built beside the one in force and replaces it whole. Keys that the file defines but
    // ends before keep no codes and no string, as do keys it does not define.
    auto loaded = std::make_unique<ServiceKeyLayout>();
    std::vector<std::uint8_t> tables(kLayoutTablesSize, 0);
    if (file.skip(kLayoutTablesOffset - kLayoutVersionOffset)) {
        const auto available =
            static_cast<std::size_t>(std::min<std::uint64_t>(file.remaining(), kLayoutTablesSize));
        file.read(tables.data(), available);
    }
    const std::uint8_t* at = tables.data();
    loaded->shiftKey = *at++;
    loaded->reserved = *at++;
    for (auto* table : {&loaded->keyType[0], &loaded->keyType[1], &loaded->fakeFlag, &loaded->fakeCode}) {
        std::copy_n(at, kVirtualKeys, table->begin());
        at += kVirtualKeys;
    }

    bool more = true;
    for (int set = 0; set < kKeySets && more; ++set) {
        for (int vk = 0; vk < kVirtualKeys && more; ++vk) {
            if (loaded->keyType[set][vk] != 0) more = readEntry(file, *loaded, set, vk);
        }
    }
    layout = std::move(*loaded);
    return true;
}

} // namespace tapvane
