// The resources of TPVLServ: menu resource 102, the action menu with its full and short pop-ups.
#pragma once

#include <ce/resources.h>

namespace tapvane::service {

const ce::ModuleResources& serviceResources();

} // namespace tapvane::service
