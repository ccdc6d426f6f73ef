// The service's reader of layout files. It reports nothing: a file it cannot use leaves the layout in force.
#pragma once

#include "shared/ServiceFile.h"
#include "shared/ServiceKeyLayout.h"

#include <string>
#include <string_view>

namespace tapvane {

// Loads the layout file at `path` into `layout`. A file that cannot be opened or lacks the magic changes
// nothing; otherwise the layout becomes what the file holds, up to where it ends or its lengths run past
// its end. Cycle strings longer than 255 characters keep their first 255. Answers whether it loaded.
bool loadLayoutFile(ServiceKeyLayout& layout, std::u16string_view path);
// The same from a file already open.
bool loadLayoutFile(ServiceKeyLayout& layout, ServiceFile& file);

} // namespace tapvane
