/*
 * Registers the device's control classes through one function, which a static initializer hands to
 * kernel::addBootStep as the program loads, so no caller has to ask for it. A new control class
 * needs its registerClass call added to the list.
 */
#include "ui/controls/ControlClasses.h"

#include "kernel/Device.h"
#include "ui/controls/ButtonControl.h"
#include "ui/controls/ComboBoxControl.h"
#include "ui/controls/EditControl.h"
#include "ui/controls/ListBoxControl.h"
#include "ui/controls/ListViewControl.h"
#include "ui/controls/StaticControl.h"
#include "ui/controls/TreeViewControl.h"

namespace ce::ui {

void registerControlClasses() {
    StaticControl::registerClass();
    ButtonControl::registerClass();
    EditControl::registerClass();
    ComboBoxControl::registerClass();
    ListBoxControl::registerClass();
    ListViewControl::registerClass();
    TreeViewControl::registerClass();
}

namespace {
// Every boot of the device registers the classes.
const bool registeredAtBoot = (kernel::addBootStep(registerControlClasses), true);
} // namespace

} // namespace ce::ui
