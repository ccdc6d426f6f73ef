#include "device/emulator/Server.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tapvane::emulator {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

const std::string kToken = "feedfacefeedfacefeedfacefeedface";

// A server on a free port with its own io thread; the keys it receives are kept for the checks.
class ServerFixture : public testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_shared<Server>(io_, kToken, [this](const KeyInput& key) {
            std::lock_guard lock(mutex_);
            keys_.push_back(key);
            changed_.notify_all();
        });
        server_->listen(0);
        port_ = server_->port();
        thread_ = std::thread([this] { io_.run(); });
    }
    void TearDown() override {
        server_->close();
        work_.reset();
        io_.stop();
        thread_.join();
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    http::response<http::string_body> get(const std::string& target, const std::string& hostHeader,
                                          const std::string& cookie = "", const std::string& origin = "",
                                          bool upgrade = false) {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, hostHeader);
        if (!cookie.empty()) request.set(http::field::cookie, cookie);
        if (!origin.empty()) request.set(http::field::origin, origin);
        if (upgrade) {
            request.set(http::field::connection, "Upgrade");
            request.set(http::field::upgrade, "websocket");
            request.set(http::field::sec_websocket_version, "13");
            request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        }
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response;
    }

    // Opens a WebSocket; answers the handshake's HTTP status (101 when accepted).
    unsigned openSocket(websocket::stream<tcp::socket>& ws, const std::string& origin, const std::string& cookie) {
        ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        ws.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
            if (!origin.empty()) request.set(http::field::origin, origin);
            if (!cookie.empty()) request.set(http::field::cookie, cookie);
        }));
        websocket::response_type response;
        beast::error_code ec;
        ws.handshake(response, host(), "/ws", ec);
        return response.result_int();
    }

    std::vector<KeyInput> waitForKeys(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return keys_.size() >= count; });
        return keys_;
    }

    std::string cookie() const { return "tapvane_token_" + std::to_string(port_) + "=" + kToken; }

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    std::shared_ptr<Server> server_;
    unsigned short port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<KeyInput> keys_;
};

TEST_F(ServerFixture, ThePageNeedsTheTokenAndKeepsItInACookie) {
    auto page = get("/?token=" + kToken, host());
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_NE(page.body().find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_EQ(page[http::field::set_cookie], cookie() + "; Path=/; HttpOnly; SameSite=Strict");

    auto script = get("/app.js", host(), cookie());
    EXPECT_EQ(script.result(), http::status::ok);
    EXPECT_EQ(script[http::field::content_type], "text/javascript; charset=utf-8");
    EXPECT_TRUE(script[http::field::set_cookie].empty());

    EXPECT_EQ(get("/", host()).result(), http::status::forbidden);
    EXPECT_EQ(get("/?token=" + kToken, "attacker.example:" + std::to_string(port_)).result(),
              http::status::forbidden);
    EXPECT_EQ(get("/missing", host(), cookie()).result(), http::status::not_found);
}

TEST_F(ServerFixture, SocketsFromForeignPagesOrWithoutTokenAreRefused) {
    const std::string own = "http://" + host();
    EXPECT_EQ(get("/ws", host(), cookie(), own, true).result(), http::status::switching_protocols);
    EXPECT_EQ(get("/ws", host(), cookie(), "http://attacker.example", true).result(), http::status::forbidden);
    EXPECT_EQ(get("/ws", host(), cookie(), "", true).result(), http::status::forbidden);
    EXPECT_EQ(get("/ws", host(), "", own, true).result(), http::status::forbidden);
    EXPECT_EQ(get("/ws", "localhost:1", cookie(), own, true).result(), http::status::forbidden);
}

TEST_F(ServerFixture, ScreensArePushedAndKeysArriveInOrder) {
    server_->publish("screen", R"({"type":"screen","n":1})");
    asio::io_context io;
    websocket::stream<tcp::socket> ws(io);
    ASSERT_EQ(openSocket(ws, "http://" + host(), cookie()), 101u);

    beast::flat_buffer buffer;
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), R"({"type":"screen","n":1})"); // replayed on connect
    buffer.clear();
    server_->publish("screen", R"({"type":"screen","n":2})");
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), R"({"type":"screen","n":2})");
    buffer.clear();

    for (int vk : {0x41, 0x42, 0x43}) ws.write(asio::buffer(R"({"type":"key","vk":)" + std::to_string(vk) + R"(,"down":true})"));
    ws.write(asio::buffer(std::string(R"({"type":"key","vk":66,"down":false})")));
    ws.write(asio::buffer(std::string(R"({"type":"key","vk":999,"down":true})")));
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()),
              R"({"message":"key message: \"vk\" 999 is not a key of the device","type":"error"})");

    // The page goes away with A and C still down: the server lets go of both.
    ws.next_layer().close();
    const std::vector<KeyInput> expected{{0x41, true}, {0x42, true}, {0x43, true}, {0x42, false}, {0x41, false},
                                         {0x43, false}};
    EXPECT_EQ(waitForKeys(expected.size()), expected);
}

TEST_F(ServerFixture, APortInUseFailsToListen) {
    auto second = std::make_shared<Server>(io_, kToken, [](const KeyInput&) {});
    EXPECT_THROW(second->listen(port_), boost::system::system_error);
}

} // namespace
} // namespace tapvane::emulator
