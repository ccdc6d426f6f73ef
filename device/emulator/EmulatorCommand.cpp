// `tapvane emulator`: boots the device on the real clock and serves it to a browser on 127.0.0.1 until
// Ctrl+C or SIGTERM, which shut the device down cleanly.
#include "device/Subcommand.h"
#include "device/emulator/DeviceRoot.h"
#include "device/emulator/DeviceSession.h"
#include "device/emulator/EmulatorOptions.h"
#include "device/emulator/RequestGuard.h"
#include "device/emulator/Server.h"
#include "device/image/DeviceImage.h"
#include "device/programs/Programs.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace tapvane::emulator {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 2;
constexpr auto kClosingTime = std::chrono::milliseconds(300);

constexpr std::string_view kHelp =
    "Boots the simulated phone and shows it in a web page on 127.0.0.1.\n"
    "\n"
    "  --device DIR  the device root (default $XDG_DATA_HOME/tapvane/device, else\n"
    "                ~/.local/share/tapvane/device); made with the device image on first use\n"
    "  --port N      the port to serve on (default: any free port)\n"
    "  --reset       lay out the device image afresh, forgetting the earlier device's files\n"
    "\n"
    "At each boot the device root is saved beside it, in DIR.boots/TIME/ (the newest 5\n"
    "boots kept), with a script of every key the device gets; the page's copied\n"
    "tapvane sim command replays those keys on that copy.\n"
    "\n"
    "Open the printed address; Ctrl+C stops the device.\n";

int fail(const std::string& message) {
    std::cerr << "tapvane emulator: " << message << "\n";
    return kExitFailure;
}

// This executable, which the page's copied command runs; a file rebuilt since it started is named by its
// path, where the new build now is.
std::filesystem::path runningExecutable() {
    constexpr std::string_view kReplaced = " (deleted)";
    std::error_code ec;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return {};
    if (path.ends_with(kReplaced)) path.resize(path.size() - kReplaced.size());
    return path;
}

int run(std::span<const std::string_view> args) {
    auto parsed = parseEmulatorOptions(args, [](const char* name) { return std::getenv(name); });
    if (auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "tapvane emulator: " << error->message << "\n" << kEmulatorUsage << "\n";
        return kExitFailure;
    }
    auto& options = std::get<EmulatorOptions>(parsed);
    if (options.help) {
        std::cout << kEmulatorUsage << "\n\n" << kHelp;
        return kExitOk;
    }
    // Messages name the root as the user can find it again, whatever folder the command ran in.
    std::error_code ec;
    if (auto absolute = std::filesystem::absolute(options.deviceRoot, ec); !ec) options.deviceRoot = absolute;

    programs::registerDevicePrograms();

    boost::asio::io_context io;
    // Taken over before anything else, so that Ctrl+C while the device boots still shuts it down cleanly
    // once it is up.
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    std::shared_ptr<DeviceSession> device;
    auto server = std::make_shared<Server>(io, makeToken(), [&device](const KeyInput& key) {
        if (!device) return;
        if (key.abandoned) device->abandonKey(key.vk);
        else device->keyEvent(key.vk, key.down);
    });
    server->onTune([&device](const TuneInput& request) {
        if (device) device->tune(request);
    });
    // The port before the root: it is the cheapest thing to find taken, and nothing has been touched yet.
    try {
        server->listen(options.port);
    } catch (const boost::system::system_error& e) {
        return fail("cannot serve on 127.0.0.1:" + std::to_string(options.port) + ": " + e.code().message());
    }

    if (options.reset) {
        // A device running on the root holds its lock; refuse before removing anything under it.
        if (auto inUse = image::checkRootFree(options.deviceRoot)) return fail(*inUse);
    }
    const PreparedRoot root = prepareDeviceRoot(options.deviceRoot, options.reset);
    if (!root.error.empty()) return fail(root.error);
    if (root.state == RootState::Fresh) {
        if (auto error = image::buildDeviceImage(options.deviceRoot, programs::isRegistered)) {
            discardFreshRoot(options.deviceRoot);
            return fail(*error);
        }
    } else if (auto error = image::updateDeviceImage(options.deviceRoot, programs::isRegistered)) {
        // A root of an earlier version gains the programs added since, and keeps everything of the user's.
        return fail(*error);
    }

    // The root as it is now, before the device boots, is what the page's copied command replays from;
    // a root another device runs on gets no record of a boot that cannot happen.
    if (auto inUse = image::checkRootFree(options.deviceRoot)) return fail(*inUse);
    ReplaySource replay;
    replay.record = saveBootRecord(options.deviceRoot, replay.error);
    if (!replay.record) std::cerr << "tapvane emulator: " << replay.error << "; the page's copy will not replay\n";
    replay.tapvane = runningExecutable();
    if (replay.record && replay.tapvane.empty()) {
        replay.record.reset();
        replay.error = "the tapvane executable cannot be found";
    }
    BootResult boot = bootDevice(options.deviceRoot, replay, [server](const std::string& channel, const nlohmann::json& message) {
        server->publish(channel, message.dump());
        if (channel == "screen" && message["screen"].value("stopped", false)) {
            nlohmann::json status{{"type", "status"}, {"state", "stopped"},
                                  {"error", message["screen"].value("error", "")}};
            server->publish("status", status.dump());
        }
    });
    if (!boot.session) return fail(boot.error);
    device = std::move(boot.session);
    server->publish("status", nlohmann::json{{"type", "status"}, {"state", "running"}}.dump());
    boost::asio::steady_timer stopTimer(io);
    signals.async_wait([&](const boost::system::error_code&, int) {
        device->shutdown();
        // The pages hear that the device is gone before their connections close.
        server->publish("status", nlohmann::json{{"type", "status"}, {"state", "stopped"}, {"reason", "shutdown"}}.dump());
        server->close();
        // Long enough for the last messages and the closing handshakes to go out, not for a page that
        // does not answer to hold the exit up.
        stopTimer.expires_after(kClosingTime);
        stopTimer.async_wait([&io](const boost::system::error_code&) { io.stop(); });
    });

    std::cout << "Tapvane Lite emulator on http://127.0.0.1:" << server->port()
              << "/?token=" << server->guard().token() << "\n"
              << "device root " << options.deviceRoot.string() << "; Ctrl+C stops it" << std::endl;
    io.run();
    device->shutdown();
    return kExitOk;
}

const cli::SubcommandRegistration registration{
    {"emulator", "boot the device and show it in a web page on 127.0.0.1", &run}};

} // namespace
} // namespace tapvane::emulator
