// A fresh device on the virtual clock for each test, with TPVLServ running and Notes in front, the layout
// and settings the test gives it, and the means to play keys, read Notes and talk to the service as the
// configuration program does.
#pragma once

#include "device/sim/SimDevice.h"
#include "device/tools/FileImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tapvane::sim::testing {

// The keys of the whole-device tests (what they produce in brackets):
//   E  Char, set 0: shift E, option 3, string "eE1"
//   W  VKey, set 0: shift W, option 2
//   F  VKey without codes, faked with G        Z  VKey without codes, faked with nothing
tools::LayoutImage testLayout();
// The defaults of a new settings file, with an exception list of Name, Path pairs.
tools::SettingsImage testSettings(std::vector<std::u16string> exceptionTexts = {});

class WholeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Boot {
        std::optional<tools::LayoutImage> layout = testLayout();
        std::optional<tools::SettingsImage> settings = testSettings();
        bool startService = true;
        bool startNotes = true;
    };
    // Boots the device; the test fails when it cannot.
    void boot(const Boot& how);
    void boot() { boot(Boot{}); }

    SimDevice& sim() { return *sim_; }
    ce::kernel::Device& device() { return sim_->device(); }
    void play(std::string_view script) { sim_->play(script); }
    std::u16string text() { return sim_->notesState().text; }
    NotesState notes() { return sim_->notesState(); }

    // Runs fn on a device thread of a process of the test's own, as a program of the device would.
    void asProgram(const std::function<void()>& fn);
    // Sends one command to the service as the configuration program does; answers the reply.
    LRESULT sendToService(WPARAM wParam, ULONG_PTR code, DWORD size, const void* data);
    void sendRecord(const SettingsRecord& record);
    // Gives Notes this text with the caret at its end.
    void setNotesText(std::u16string_view text, long selectionStart = -1, long selectionEnd = -1);
    // Selects in Notes as EM_SETSEL does, leaving its text (and what Undo would restore) alone.
    void selectInNotes(long start, long end);

    // The device file's bytes, or nothing when it cannot be read.
    std::optional<std::string> deviceFile(const std::u16string& path);
    bool putDeviceFile(const std::u16string& path, const std::string& bytes);

    // Windows of a class that are on screen.
    std::vector<nlohmann::json> visibleWindows(std::string_view className);
    std::size_t windowsOfClass(std::string_view className);
    // Lines of the device's own trace that contain `what`.
    std::vector<std::string> deviceTrace(std::string_view what);

    const std::filesystem::path& base() const { return base_; }

private:
    HWND notesEditWindow();

    std::filesystem::path base_;
    std::unique_ptr<SimDevice> sim_;
};

} // namespace tapvane::sim::testing
