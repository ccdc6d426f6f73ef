// A device for the sim and the whole-device tests: the device's programs registered, the files the run asks
// for laid out, the device powered on as the emulator's is (the StartUp folder's service, the home screen)
// and Notes (or another program) started in front of the home screen; key scripts played on the virtual
// clock.
#pragma once

#include "device/sim/SimScript.h"
#include "device/tools/HostFile.h"
#include "kernel/Device.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tapvane::sim {

struct SimSetup {
    // The device root. A missing or empty one gets the device's programs and shortcuts but none of the
    // user's files; an existing device root is used as it is.
    std::filesystem::path root;
    // A device root copied into `root` (which must be fresh) instead of the image; the original is left
    // as it is, so that a saved root boots the same way every time.
    std::optional<std::filesystem::path> copyOf;
    std::optional<tools::HostFileCopy> layoutFile;   // copied into the layout folder and made current
    std::optional<tools::HostFileCopy> settingsFile; // copied as TapvaneLite.dat beside TPVLServ.exe
    std::optional<std::u16string> app;               // the program started instead of Notes
    bool startService = true;                        // a new root's StartUp shortcut starts TPVLServ at boot
    // Notes (or `app`) starts once the device is up, in front of the home screen, and comes to rest;
    // else the run begins at the home screen as soon as the device is up.
    bool startNotes = true;
    DWORD tickCountAtBoot = 0;
    bool trace = true; // keep the device's trace (a run that prints no trace needs none)
    // The device's trace lines kept (its own 100000 when not given).
    std::optional<std::size_t> traceLimit = std::nullopt;
};

// The virtual time a started program is given to come to rest before the script begins: enough for the
// configuration program's wait for the service it starts.
inline constexpr DWORD kRestMs = 1000;

// What the edit of the program in front (Notes unless --app names another) holds at the end of a run.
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
    // The process of the window in front once the started program came to rest (0 when none is).
    DWORD appProcess() const { return appProcess_; }

    // Starts another TPVLServ directly, as the configuration program does (at boot the StartUp shortcut
    // "\TPVNLS.lnk" starts it); answers its process id, 0 when it could not start.
    DWORD startService();
    DWORD startNotes();
    // Starts any registered program and lets the device run until every thread waits.
    DWORD launch(std::u16string_view path);
    // Starts a program as the home screen does, through the shell (a program that runs already comes
    // forward), and lets it come to rest (kRestMs);
    // nothing, with one line in `error`, when the shell cannot start it.
    bool startInFront(std::u16string_view path, std::string& error);

    void play(const Step& step);
    void play(const std::vector<Step>& steps);
    // The script's own notation, for tests: "d:E u:E t:100".
    void play(std::string_view script);

    // The first window, front to back and depth first, whose fields satisfy `match`.
    std::optional<nlohmann::json> findWindow(const std::function<bool(const nlohmann::json&)>& match) const;
    // Notes' edit, or nothing when Notes shows no edit.
    std::optional<nlohmann::json> notesEdit() const;
    // The focused edit, else the first visible edit of the program in front (Notes' by default).
    NotesState notesState() const;
    // The whole screen as `tapvane sim --screen` prints it (see device/screen/ScreenView.h).
    nlohmann::ordered_json screen() const;
    // The device trace in the sim's short form (see `tapvane sim --help`), from the start of the program
    // the run started (stamped before the script, below 0) or else from the start of the script.
    std::vector<std::string> trace() const;

private:
    SimDevice() = default;
    // The first visible edit of a process, leaving out those of combo boxes.
    std::optional<nlohmann::json> editOf(DWORD process) const;
    // Writes the run's files into the device root; one line naming the fault when it cannot.
    static std::optional<std::string> layOut(const SimSetup& setup);
    std::unique_ptr<ce::kernel::Device> device_;
    ce::kernel::Tick scriptStart_ = 0;
    DWORD serviceProcess_ = 0;
    DWORD notesProcess_ = 0;
    DWORD appProcess_ = 0;
    std::vector<std::uintptr_t> serviceWindows_; // every service window seen, for the trace's timers
};

// One line of the device's own trace in the sim's short form, or nothing for lines the sim leaves out.
std::optional<std::string> shortTraceLine(std::string_view deviceLine, ce::kernel::Tick since);

// The device trace as the sim shows it, followed as it grows: the service's hook decisions, its
// window's timers and commands, every program's start and end, in the short form stamped from `since`.
// Other programs' hooks and timers are their own affair. The emulator feeds it the trace piece by piece;
// the sim the whole trace at once.
class ServiceTrace {
public:
    explicit ServiceTrace(ce::kernel::Tick since) : since_(since) {}
    // A service process and window known from the window tree (the trace names those started later).
    void knowService(unsigned long long process, std::uintptr_t window);
    // Appends the short form of the lines that follow the service.
    void follow(const std::vector<std::string>& deviceLines, std::vector<std::string>& out);

private:
    bool ofServiceWindow(std::string_view rest) const;
    ce::kernel::Tick since_;
    std::vector<unsigned long long> processes_;
    std::vector<std::uintptr_t> windows_;
};

} // namespace tapvane::sim
