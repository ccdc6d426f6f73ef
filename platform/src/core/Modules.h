#pragma once

#include <ce/types.h>

#include <functional>
#include <optional>
#include <string>

namespace ce::core {

// Answers the executable path of a module (nullptr = the calling program), or nothing when it names none.
// The process loader installs the resolver; until then every program is the one path set below.
using ModulePathResolver = std::function<std::optional<std::u16string>(HMODULE)>;
void setModulePathResolver(ModulePathResolver resolver);
void setCurrentModulePath(std::u16string path);

} // namespace ce::core
