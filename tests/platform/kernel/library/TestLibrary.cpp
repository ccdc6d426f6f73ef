// A device library for the loader's tests: it counts its attaches and detaches, exports two procedures by
// ordinal (one of them also by name) and carries one string as its resources. Built a second time with
// REFUSE_ATTACH, its entry point answers FALSE to every attach.
#include <ce/libraries.h>

namespace {

int attached = 0;
int detached = 0;

BOOL entry(HINSTANCE, DWORD reason, LPVOID) {
#ifdef REFUSE_ATTACH
    if (reason == DLL_PROCESS_ATTACH) return FALSE;
#endif
    if (reason == DLL_PROCESS_ATTACH) ++attached;
    if (reason == DLL_PROCESS_DETACH) ++detached;
    return TRUE;
}

INT_PTR add(INT_PTR a, INT_PTR b) { return a + b; }
INT_PTR counts() { return attached * 100 + detached; }

const ce::StringTemplate strings[] = {{7, u"from the library"}};
const ce::ModuleResources resources{{}, {}, {}, strings, {}};

const ce::LibraryExport exports[] = {
    {1, nullptr, reinterpret_cast<FARPROC>(&add)},
    {2, u"Counts", reinterpret_cast<FARPROC>(&counts)},
};
const ce::LibraryImage image{ce::LIBRARY_IMAGE_VERSION, &entry, exports, 2, &resources};

} // namespace

extern "C" __attribute__((visibility("default"))) const ce::LibraryImage* CeLibraryImage() { return &image; }
