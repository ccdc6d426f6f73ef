// A booted device on the virtual clock with a fresh device root, the test's thread attached as a program,
// and helpers that lay out folders, files and shortcuts through the device's own calls.
#pragma once

#include "kernel/Device.h"

#include <ce/libraries.h>
#include <ce/resources.h>

#include <ce/types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vela::test {

class PickerDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs on the host before the device boots on the fresh root.
    virtual void prepareRoot() {}

    // Each folder of the path is made as needed; a path ending with a backslash is a folder, else a file
    // holding `bytes`.
    void make(const std::u16string& path, std::size_t bytes = 0);
    void makeShortcut(const std::u16string& path, const std::u16string& target);

    std::filesystem::path root;
    std::unique_ptr<ce::kernel::Device> device;
    std::unique_ptr<ce::kernel::Device::AttachedThread> attached;
};

// The device with the picker library installed at kPickerLibraryPath, loaded by the test's process, and the
// means to run a picker on a thread of its own while the test presses keys.
class PickerLibraryTest : public PickerDeviceTest {
protected:
    static constexpr char16_t kPickerLibraryPath[] = u"\\Program Files\\Tapvane Lite\\vela2003lib.dll";

    void prepareRoot() override;
    void SetUp() override;
    void TearDown() override;

    template <class F>
    F proc(WORD ordinal) const {
        return reinterpret_cast<F>(GetProcAddressW(library, MAKEINTRESOURCEW(ordinal)));
    }
    // Starts fn on a new device thread of the test's process and lets the device run until it waits.
    void start(std::function<void()> fn);
    // True once the thread started last has returned.
    bool finished() const { return *finished_; }
    void press(BYTE vk);
    void pressAll(std::initializer_list<BYTE> keys);
    // The front dialog window's state, and the first control of a class in it.
    nlohmann::json frontDialog() const;
    nlohmann::json control(const std::string& className) const;

    HMODULE library = nullptr;

private:
    std::shared_ptr<bool> finished_ = std::make_shared<bool>(true);
};

// A device text as UTF-8, for failure messages.
std::string narrow(std::u16string_view text);

} // namespace vela::test
