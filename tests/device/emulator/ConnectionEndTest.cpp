// However a page's connection ends, the device is left with no key that only that page held down, and
// nothing the page sent reaches the device after the end. The pages here are raw sockets, so that the
// key frames and the end come in the one write, or the connection ends by FIN or RST, as a browser's
// tab that closes or crashes does.
#include "tests/device/emulator/ServerFixture.h"

#include <boost/asio/read_until.hpp>

#include <array>
#include <map>

namespace tapvane::emulator {
namespace {

enum class Ending { CloseFrame, Fin, Reset };

const char* endingName(Ending ending) {
    switch (ending) {
    case Ending::CloseFrame: return "a close frame in the same write";
    case Ending::Fin: return "FIN";
    case Ending::Reset: return "RST";
    }
    return "?";
}

// One client frame, masked as a client's must be; payloads here are under 126 bytes.
std::string clientFrame(std::uint8_t opcode, const std::string& payload) {
    const std::array<std::uint8_t, 4> mask{0x12, 0x34, 0x56, 0x78};
    std::string frame;
    frame += static_cast<char>(0x80 | opcode);
    frame += static_cast<char>(0x80 | payload.size());
    for (std::uint8_t m : mask) frame += static_cast<char>(m);
    for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return frame;
}

std::string keyFrame(int vk) {
    return clientFrame(0x1, R"({"type":"key","vk":)" + std::to_string(vk) + R"(,"down":true})");
}

class ConnectionEnd : public ServerFixture {
protected:
    // A page that opens its WebSocket, sends the key-downs of `vks` in one write and ends as `ending` says
    // without reading what the server sends it.
    void pageThatLeaves(const std::vector<int>& vks, Ending ending) {
        asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        const std::string handshake = "GET /ws HTTP/1.1\r\nHost: " + host() + "\r\nOrigin: http://" + host() +
                                      "\r\nCookie: " + cookie() +
                                      "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                      "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
        asio::write(socket, asio::buffer(handshake));
        std::string head;
        asio::read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n");
        ASSERT_EQ(head.substr(0, 12), "HTTP/1.1 101") << head;

        std::string frames;
        for (int vk : vks) frames += keyFrame(vk);
        if (ending == Ending::CloseFrame) frames += clientFrame(0x8, std::string("\x03\xE8", 2)); // 1000
        asio::write(socket, asio::buffer(frames));
        if (ending == Ending::Reset) socket.set_option(asio::socket_base::linger(true, 0));
        socket.close();
    }

    // Per key, the last event the device got; empty when every key it saw is up again.
    std::map<int, KeyInput> keysLeftDown() {
        std::lock_guard lock(mutex_);
        std::map<int, KeyInput> last;
        for (const KeyInput& key : keys_) last[key.vk] = key;
        std::erase_if(last, [](const auto& entry) { return !entry.second.down; });
        return last;
    }
};

// Thirty pages in a row, each pressing 2 and 8 and leaving while it holds them, with the server answering
// every key with a screen (as the device does) and replaying the latest screen to each new page: the
// answers to a page that is gone fail, and the failure must not end the page before its keys are read.
TEST_F(ConnectionEnd, EveryKeyOfAPageThatLeavesIsReleasedHoweverItLeaves) {
    answerKeys_ = true;
    server_->publish("screen", R"({"type":"screen","keys":0})");
    constexpr int kPages = 30;
    for (Ending ending : {Ending::CloseFrame, Ending::Fin, Ending::Reset}) {
        for (int page = 0; page < kPages; ++page) pageThatLeaves({'2', '8'}, ending);
        // Each release comes once the server has seen the page go; then nothing may follow it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!keysLeftDown().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto left = keysLeftDown();
        EXPECT_TRUE(left.empty()) << "pages ending by " << endingName(ending) << " left "
                                  << (left.empty() ? 0 : left.begin()->first) << " down";
        // A page that comes after presses and releases both keys: each release reaches the device, as
        // it would not while a page that is gone still counted as holding the key.
        {
            std::lock_guard lock(mutex_);
            keys_.clear();
        }
        asio::io_context io;
        websocket::stream<tcp::socket> next(io);
        ASSERT_EQ(openSocket(next, "http://" + host(), cookie()), 101u);
        for (int vk : {'2', '8'}) {
            sendKey(next, vk, true);
            sendKey(next, vk, false);
        }
        const std::vector<KeyInput> pressed{{'2', true}, {'2', false}, {'8', true}, {'8', false}};
        EXPECT_EQ(waitForKeys(pressed.size()), pressed) << "after pages ending by " << endingName(ending);
        next.next_layer().close();
        std::lock_guard lock(mutex_);
        keys_.clear();
    }
}

} // namespace
} // namespace tapvane::emulator
