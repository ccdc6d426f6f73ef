// What the user interface layer adds to the kernel's default handling, installed at load.
#include "kernel/DefaultHandlers.h"

namespace ce::kernel {
namespace {

// Constant-initialised, so that an installation from another file's static initialiser finds them ready
// whatever order the files are initialised in. Written only while the library loads, before any device
// thread exists, and read-only after.
constinit PaintingDefaults installedPainting{};
constinit DispatchFilter installedFilter = nullptr;

} // namespace

void installPaintingDefaults(const PaintingDefaults& defaults) { installedPainting = defaults; }
const PaintingDefaults& paintingDefaults() { return installedPainting; }

void installDispatchFilter(DispatchFilter filter) { installedFilter = filter; }
DispatchFilter dispatchFilter() { return installedFilter; }

} // namespace ce::kernel
