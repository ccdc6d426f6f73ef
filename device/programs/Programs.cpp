/*
 * Registers the device's programs with the kernel under their executable paths, and tells whether
 * a path is known by asking for its module handle.
 */
#include "device/programs/Programs.h"

#include "config/ConfigProgram.h"
#include "config/ConfigResources.h"
#include "config/PickerImport.h"
#include "device/programs/help/HelpViewer.h"
#include "device/programs/home/HomeScreen.h"
#include "device/programs/notes/NotesProgram.h"
#include "service/host/ServiceProgram.h"
#include "service/host/ServiceResources.h"

#include "kernel/Programs.h"

#include <ce/modules.h>

#include <mutex>
#include <string>

namespace tapvane::programs {

void registerDevicePrograms() {
    static std::once_flag once;
    // A second thread arriving during registration waits here until it has finished, so a return
    // means the programs are there.
    std::call_once(once, [] {
        home::registerHomeProgram();
        help::registerHelpProgram();
        ce::kernel::registerProgram(std::u16string(notes::kNotesExecutablePath), &notes::notesMain,
                                    &notes::notesResources());
        ce::kernel::registerProgram(std::u16string(service::kServiceExecutablePath), &service::serviceMain,
                                    &service::serviceResources());
        ce::kernel::registerProgram(std::u16string(config::kConfigExecutablePath), &config::configMain,
                                    &config::configResources(), config::configImports());
    });
}

bool isRegistered(std::u16string_view path) {
    // The view may lack a terminating null, which GetModuleHandleW needs to find the end of the
    // path.
    const std::u16string terminated(path);
    return GetModuleHandleW(terminated.c_str()) != nullptr;
}

} // namespace tapvane::programs
