// The one symbol of vela2003lib.dll that the device's loader looks for.
#include "pickers/Exports.h"

extern "C" __attribute__((visibility("default"))) const ce::LibraryImage* CeLibraryImage() {
    return &vela::PickerLibraryImage();
}
