// The device's power-on, shared by every front end: the kernel boots on a root whose image is in place,
// the StartUp folder starts its programs (the service), and the home screen comes up last, in front of
// whatever they opened.
#pragma once

#include "kernel/Device.h"

#include <memory>
#include <string>

namespace tapvane::image {

// The booted device with the home screen in front and the device at rest; nothing, with one line in
// `error` naming the fault, when it cannot boot.
std::unique_ptr<ce::kernel::Device> powerOn(const ce::kernel::BootOptions& options, std::string& error);

} // namespace tapvane::image
