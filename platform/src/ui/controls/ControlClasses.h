#pragma once

namespace ce::ui {

// Registers the window classes of the device's controls and their state describers. The device runs it
// on every boot, before any program starts.
void registerControlClasses();

} // namespace ce::ui
