/*
 * Marks registry subtrees deleted or alive, names the root keys, and cuts sub-key paths into
 * checked names.
 */
#include "storage/RegistryTree.h"

#include <ce/errors.h>

namespace ce::storage {

void RegistryKey::markDeleted(bool isDeleted) {
    deleted = isDeleted;
    for (auto& [folded, key] : subkeys) key->markDeleted(isDeleted);
}

const char* rootKeyName(RootKey root) {
    switch (root) {
    case RootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

// On failure `names` keeps whatever was split so far, so it may be used only after ERROR_SUCCESS.
LONG splitKeyPath(std::u16string_view path, std::vector<std::u16string>& names) {
    names.clear();
    // Drops just one backslash: a path ending in two still leaves an empty last name and is
    // refused.
    if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    if (path.empty()) return ERROR_SUCCESS;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find(u'\\', start);
        auto name = path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (name.empty() || name.size() > MAX_REGISTRY_NAME) return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    // Counts the names of this path alone, not the depth of the key it starts from.
    return names.size() > MAX_KEY_DEPTH ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

} // namespace ce::storage
