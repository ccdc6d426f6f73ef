// The command channel of a running TPVLServ on a whole device: any WM_COPYDATA code, wParam, size and bytes
// (and WM_CLOSE) sent to the service window. The service reads nothing outside the payload (the sender's
// buffer and the device's copy of it are exactly cbData bytes), keeps running or, after WM_CLOSE, ends
// with exit code 0, and afterwards, given its layout and settings again, still remaps a key.
#include "device/sim/SimDevice.h"
#include "device/tools/FileImage.h"
#include "shared/Commands.h"
#include "shared/LayoutName.h"

#include <ce/controls.h>
#include <ce/messages.h>
#include <ce/windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace tapvane::fuzz {
namespace {

// The layout the service is given back after each input: F is faked with G.
constexpr char16_t kLayoutPath[] = u"\\My Documents\\Tapvane Lite\\Fuzz.lay";

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "command_channel: %s\n", what);
    std::abort();
}

class Channel {
public:
    Channel() {
        std::string base = (std::filesystem::temp_directory_path() / "tapvane-fuzz-XXXXXX").string();
        if (mkdtemp(base.data()) == nullptr) finding("no temporary folder");
        base_ = base;
        tools::LayoutImage layout;
        layout.keyType[0]['F'] = static_cast<std::uint8_t>(CodeType::VKey);
        layout.fakeFlag['F'] = 1;
        layout.fakeCode['F'] = 'G';
        tools::SettingsImage settings;
        applyDefaults(settings.record);
        record_ = settings.record;
        sim::SimSetup setup;
        setup.root = base_ / "root";
        // The files are handed over as they would be read from the host, under the names they keep.
        const auto copy = [](std::filesystem::path path, const std::vector<std::uint8_t>& bytes) {
            return tools::HostFileCopy{std::move(path), std::string(bytes.begin(), bytes.end())};
        };
        setup.layoutFile = copy(base_ / "Fuzz.lay", tools::layoutImageBytes(layout));
        setup.settingsFile = copy(base_ / "TapvaneLite.dat", tools::settingsImageBytes(settings));
        std::string error;
        sim_ = sim::SimDevice::boot(setup, error);
        if (!sim_) {
            std::fprintf(stderr, "command_channel: %s\n", error.c_str());
            std::abort();
        }
        service_ = sim_->serviceProcess();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(instance().base_, ignored);
        });
    }

    static Channel& instance() {
        static Channel channel;
        return channel;
    }

    void run(const std::uint8_t* data, std::size_t size) {
        bool closed = false;
        {
            auto program = sim_->device().attach(u"\\Windows\\fuzzer.exe");
            HWND service = FindWindowW(kServiceWindowClass.data(), kServiceWindowTitle.data());
            if (service == nullptr) finding("the service window is gone");
            std::size_t at = 0;
            const auto byte = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
            while (at < size && !closed) {
                const std::uint8_t op = byte();
                if (op == 0xFF) {
                    PostMessageW(service, WM_CLOSE, 0, 0);
                    closed = true;
                    break;
                }
                static constexpr ULONG_PTR kCodes[] = {CMD_LOAD_LAYOUT, CMD_SET_SETTINGS, CMD_RELOAD_EXCEPTIONS,
                                                       CMD_SET_CAPTURE_WINDOW, CMD_KEY_EVENT};
                ULONG_PTR code = kCodes[op % std::size(kCodes)];
                if ((op & 0x80) != 0) code = byte() | (byte() << 8) | (static_cast<ULONG_PTR>(byte()) << 16);
                WPARAM wParam = (op & 0x40) != 0 ? byte() | (byte() << 8) : (op & 0x20) != 0 ? 2 : 0;
                std::size_t length = byte();
                if ((op & 0x10) != 0) length |= static_cast<std::size_t>(byte()) << 8;
                length = std::min(length, size - at);
                // Exactly the payload's bytes on the heap: a read past them is the service's fault.
                std::unique_ptr<std::uint8_t[]> payload(new std::uint8_t[std::max<std::size_t>(length, 1)]);
                std::copy_n(data + at, length, payload.get());
                at += length;
                const bool nullData = (op & 0x08) != 0;
                COPYDATASTRUCT copy{code, static_cast<DWORD>(length), nullData ? nullptr : payload.get()};
                SendMessageW(service, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&copy));
            }
        }
        sim_->device().runUntilIdle();
        if (closed) {
            const auto exit = sim_->device().exitCode(service_);
            if (!exit) finding("the service did not end on WM_CLOSE");
            if (*exit != 0) finding("the service ended with an exit code other than 0");
            service_ = sim_->startService();
            if (service_ == 0) finding("the service does not start again");
        } else if (!sim_->device().processRunning(service_)) {
            finding("the service ended");
        }
        restore();
        sim_->play("d:F u:F");
        if (sim_->notesState().text != u"g") finding("the service no longer remaps a key");
    }

private:
    // The configuration program's view again: its settings, the layout, no capture window, empty Notes.
    void restore() {
        {
            auto program = sim_->device().attach(u"\\Windows\\fuzzer.exe");
            HWND service = FindWindowW(kServiceWindowClass.data(), kServiceWindowTitle.data());
            if (service == nullptr) finding("the service window is gone");
            const auto bytes = encode(record_);
            COPYDATASTRUCT settings{CMD_SET_SETTINGS, kSettingsPayloadSize, const_cast<std::uint8_t*>(bytes.data())};
            SendMessageW(service, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&settings));
            const std::u16string path(kLayoutPath);
            COPYDATASTRUCT layout{CMD_LOAD_LAYOUT, static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)),
                                  const_cast<char16_t*>(path.c_str())};
            SendMessageW(service, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&layout));
            COPYDATASTRUCT capture{CMD_SET_CAPTURE_WINDOW, 0, nullptr};
            SendMessageW(service, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&capture));
            const auto edit = sim_->notesEdit();
            if (!edit) finding("Notes shows no edit");
            const HWND editWindow = reinterpret_cast<HWND>(edit->value("handle", std::uintptr_t{0}));
            SendMessageW(editWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
        }
        sim_->device().runUntilIdle();
    }

    std::filesystem::path base_;
    std::unique_ptr<sim::SimDevice> sim_;
    DWORD service_ = 0;
    SettingsRecord record_;
};

} // namespace
} // namespace tapvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tapvane::fuzz::Channel::instance().run(data, size);
    return 0;
}
