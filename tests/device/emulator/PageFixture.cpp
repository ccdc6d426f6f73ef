// A stand-in for the device behind the emulator's real server and page, for the browser tests of the
// page itself: every line on standard input is a screen (JSON) to push, and every key the page sends
// is pushed back on the "keys" channel as the list of key events received so far.
//
// usage: emulator_page_fixture [PORT]   (prints the page's address, then serves until stdin closes)
#include "device/emulator/RequestGuard.h"
#include "device/emulator/Server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    using namespace tapvane::emulator;
    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    nlohmann::json keys = nlohmann::json::array();
    std::shared_ptr<Server> server;
    server = std::make_shared<Server>(io, makeToken(), [&](const KeyInput& key) {
        // Runs on the io thread, one key after another.
        keys.push_back({{"vk", key.vk}, {"down", key.down}});
        server->publish("keys", nlohmann::json{{"type", "keys"}, {"keys", keys}}.dump());
    });
    try {
        server->listen(argc > 1 ? static_cast<unsigned short>(std::stoi(argv[1])) : 0);
    } catch (const std::exception& e) {
        std::cerr << "emulator_page_fixture: " << e.what() << "\n";
        return 2;
    }
    std::cout << "http://127.0.0.1:" << server->port() << "/?token=" << server->guard().token() << std::endl;
    std::thread ioThread([&] { io.run(); });

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        auto message = nlohmann::json::parse(line, nullptr, false);
        if (message.is_discarded()) {
            std::cerr << "emulator_page_fixture: a line of standard input is not JSON\n";
            continue;
        }
        const std::string channel = message.value("type", "screen");
        server->publish(channel, message.dump());
    }
    server->close();
    boost::asio::post(io, [&] { io.stop(); }); // after the close, which runs first on the same thread
    ioThread.join();
    return 0;
}
