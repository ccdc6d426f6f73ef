/*
 * Copies a layout model field by field into the file tools' image and lets their writer turn that
 * into bytes.
 */
#include "tests/device/check/ModelBytes.h"

#include "device/tools/FileImage.h"

namespace tapvane::check::testing {

std::vector<std::uint8_t> layoutFileBytes(const KeyLayout& layout) {
    tools::LayoutImage image;
    image.shiftKey = layout.shiftKey;
    image.reserved = layout.reserved;
    image.keyType = layout.keyType;
    image.fakeFlag = layout.fakeFlag;
    image.fakeCode = layout.fakeCode;
    // Codes and texts are copied for each slot of both tables, whether or not keyType defines the
    // key; which entries reach the file is left to layoutImageBytes.
    for (int set = 0; set < kKeySets; ++set) {
        for (int vk = 0; vk < kVirtualKeys; ++vk) {
            auto& entry = image.entries[set][vk];
            entry.shiftCode = layout.shiftCode[set][vk];
            entry.optionCode = layout.optionCode[set][vk];
            entry.comment.units = layout.comment[set][vk];
            entry.string.units = layout.string[set][vk];
        }
    }
    return tools::layoutImageBytes(image);
}

} // namespace tapvane::check::testing
