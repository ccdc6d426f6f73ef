/*
 * Registers the test resources as a library on first use and keeps its handle.
 */
#include "TestResources.h"

#include "kernel/Programs.h"

namespace shelltest {

HINSTANCE instance() {
    static HINSTANCE const registered = ce::kernel::registerLibrary(u"\\Windows\\shelltest.dll", &resources);
    return registered;
}

} // namespace shelltest
