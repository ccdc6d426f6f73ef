// The configuration program's current layout: where layout files live, saving one under its name, and
// selecting the current one, which the registry remembers and the service is told of.
#pragma once

#include "shared/Commands.h"
#include "shared/KeyLayout.h"
#include "ui/Exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tapvane {

// The full path of a layout file in the layout folder, which is created when missing.
std::u16string layoutPath(std::u16string_view name);
// Writes the model to the named layout file; an empty name saves nothing. Errors pass on.
void saveLayout(const KeyLayout& model, std::u16string_view name);

// Where the name of the current layout is kept; the registry in the program, a recorder in tests.
class LayoutNameStore {
public:
    virtual ~LayoutNameStore() = default;
    virtual std::u16string loadLayoutName() = 0;
    // Failures are silent, as every registry failure of the configuration program.
    virtual void storeLayoutName(std::u16string_view name) = 0;
};

// The registry value "LayoutFileName".
class RegistryLayoutNameStore final : public LayoutNameStore {
public:
    std::u16string loadLayoutName() override;
    void storeLayoutName(std::u16string_view name) override;
};

// What the last selection learnt of the current file beyond its keys: why it did not read (the report
// naming it and what is wrong; a missing file is no failure), or the later version it was written by. A
// file of either kind is written over only with the user's word.
struct LayoutFileState {
    std::optional<vela::IOException> failure;
    std::uint16_t laterVersion = 0;
    bool mayWriteFreely() const { return !failure && laterVersion == 0; }
};

// The configuration program's current layout: its name and the main window's model.
class CurrentLayout {
public:
    CurrentLayout(KeyLayout& model, LayoutNameStore& names, CommandSender& service)
        : model_(model), names_(names), service_(service) {}

    // At start: selects the layout the store names; an empty name loads nothing.
    void start();
    // Makes the named file current, loads it into the model and tells the service. Errors are not shown
    // here but kept in `fileState`; the service hears only of a layout that was read, and the name stays
    // current.
    void selectLayout(std::u16string_view name);

    const std::u16string& name() const { return name_; }
    LayoutFileState& fileState() { return fileState_; }

private:
    KeyLayout& model_;
    LayoutNameStore& names_;
    CommandSender& service_;
    std::u16string name_;
    LayoutFileState fileState_;
};

// Sends CMD_LOAD_LAYOUT with the path and its terminating zero.
void sendLoadLayout(CommandSender& service, std::u16string_view path);

} // namespace tapvane
