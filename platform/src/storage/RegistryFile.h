#pragma once

#include "storage/RegistryTree.h"

#include <string>
#include <string_view>

// The registry file of a device root, "registry.json": one JSON object, written whole after every change.
//
//   {
//     "format": "tapvane-registry", "version": 1,
//     "HKEY_CURRENT_USER": {
//       "keys": {
//         "Software": { "keys": { "Tapvane Lite": { "values": {
//           "LayoutFileName": { "type": "REG_SZ", "text": "a.lay" },
//           "Count":          { "type": "REG_DWORD", "dword": 3 },
//           "Paths":          { "type": "REG_MULTI_SZ", "strings": ["\\Windows", "\\Temp"] },
//           "Blob":           { "type": "REG_BINARY", "hex": "00ff10" }
//         } } } }
//       }
//     },
//     "HKEY_LOCAL_MACHINE": { ... }, "HKEY_CLASSES_ROOT": { ... }
//   }
//
// A key holds "keys" and "values", each optional, both objects by name; the default value has the name "".
// Texts are stored as text only when the value's bytes are exactly what the text form gives back (UTF-16
// with one terminating zero; for REG_MULTI_SZ non-empty texts each ended by a zero, then one more zero);
// anything else, and every value of another type, is stored as "hex", so every value reads back byte for
// byte. A type the file does not name is given as its number.
namespace ce::storage {

std::string registryToText(const RegistryRoots& roots);

// Reads the text form into `roots`. Empty on success; otherwise one line naming the key, value and field
// at fault, and `roots` is left as it was.
std::string registryFromText(std::string_view text, RegistryRoots& roots);

} // namespace ce::storage
