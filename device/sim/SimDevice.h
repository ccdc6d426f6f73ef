// A device for the sim and the whole-device tests: the device's programs registered, the files the run asks
// for laid out, the service started as at boot and Notes in front; key scripts played on the virtual clock.
#pragma once

#include "device/sim/SimScript.h"
#include "kernel/Device.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::sim {

struct SimSetup {
    std::filesystem::path root;                        // the device root
    std::optional<std::filesystem::path> layoutFile;   // copied into the layout folder and made current
    std::optional<std::filesystem::path> settingsFile; // copied as TapvaneLite.dat beside TPVLServ.exe
    bool startService = true;                          // a StartUp shortcut starts TPVLServ at boot
    bool startNotes = true;                            // Notes starts once the device is up, in front
    DWORD tickCountAtBoot = 0;
};

// What Notes holds at the end of a run.
struct NotesState {
    std::u16string text;
    long selectionStart = 0;
    long selectionEnd = 0;
    std::optional<std::u16string> clipboard;
    std::optional<std::u16string> focusClass; // class of the focus window; none when nothing has the focus
};

class SimDevice {
public:
    // Boots the device and starts the programs; nothing, with one line in `error`, when it cannot.
    static std::unique_ptr<SimDevice> boot(const SimSetup& setup, std::string& error);
    ~SimDevice();

    ce::kernel::Device& device() { return *device_; }
    DWORD serviceProcess() const { return serviceProcess_; }
    DWORD notesProcess() const { return notesProcess_; }

    // Starts another TPVLServ directly, as the configuration program does (at boot the StartUp shortcut
    // "\TPVNLS.lnk" starts it); answers its process id, 0 when it could not start.
    DWORD startService();
    DWORD startNotes();
    // Starts any registered program and lets the device run until every thread waits.
    DWORD launch(std::u16string_view path);

    void play(const Step& step);
    void play(const std::vector<Step>& steps);
    // The script's own notation, for tests: "d:E u:E t:100".
    void play(std::string_view script);

    // The first window, front to back and depth first, whose fields satisfy `match`.
    std::optional<nlohmann::json> findWindow(const std::function<bool(const nlohmann::json&)>& match) const;
    // Notes' edit, or nothing when Notes shows no edit.
    std::optional<nlohmann::json> notesEdit() const;
    NotesState notesState() const;
    // The device trace in the sim's short form (see `tapvane sim --help`), from the start of the script.
    std::vector<std::string> trace() const;

private:
    SimDevice() = default;
    // Writes the run's files into the device root; one line naming the fault when it cannot.
    static std::optional<std::string> layOut(const SimSetup& setup);
    std::unique_ptr<ce::kernel::Device> device_;
    ce::kernel::Tick scriptStart_ = 0;
    DWORD serviceProcess_ = 0;
    DWORD notesProcess_ = 0;
};

// One line of the device's own trace in the sim's short form, or nothing for lines the sim leaves out.
std::optional<std::string> shortTraceLine(std::string_view deviceLine, ce::kernel::Tick since);

} // namespace tapvane::sim
