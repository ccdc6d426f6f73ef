// The emulator's server on a free port with its own io thread, for the server's tests: it keeps the keys
// it receives, and can answer each key with a message to every page, as the device answers with screens.
#pragma once

#include "device/emulator/Server.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tapvane::emulator {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

inline const std::string kToken = "feedfacefeedfacefeedfacefeedface";

// A server on a free port with its own io thread; the keys it receives are kept for the checks. With
// `answerKeys_` set, every key is answered with a screen to every page, as the device answers.
class ServerFixture : public testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_shared<Server>(io_, kToken, [this](const KeyInput& key) {
            std::lock_guard lock(mutex_);
            keys_.push_back(key);
            changed_.notify_all();
            if (answerKeys_) server_->publish("screen", R"({"type":"screen","keys":)" + std::to_string(keys_.size()) + "}");
        });
        server_->listen(0);
        port_ = server_->port();
        thread_ = std::thread([this] { io_.run(); });
    }
    void TearDown() override {
        // The close runs before the loop stops: a page still attached then lets go of the server,
        // which would otherwise keep it alive, and it the server.
        server_->close();
        settle();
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

    std::vector<KeyInput> waitForKeys(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return keys_.size() >= count; });
        return keys_;
    }

    // Sends `request` as it is and reads until the server closes; answers what came back.
    std::string exchange(const std::string& request) {
        asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        asio::write(socket, asio::buffer(request));
        std::string reply;
        beast::error_code ec;
        char chunk[4096];
        for (;;) {
            const std::size_t n = socket.read_some(asio::buffer(chunk), ec);
            reply.append(chunk, n);
            if (ec) break;
        }
        return ec == asio::error::eof ? reply : "(connection " + ec.message() + ") " + reply;
    }

    // Runs on the io thread after everything posted before it, such as a close().
    void settle() {
        std::promise<void> done;
        asio::post(io_, [&] { done.set_value(); });
        done.get_future().wait();
    }

    void sendKey(websocket::stream<tcp::socket>& ws, int vk, bool down) {
        ws.write(asio::buffer(R"({"type":"key","vk":)" + std::to_string(vk) + R"(,"down":)" + (down ? "true" : "false") + "}"));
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
    std::atomic<bool> answerKeys_ = false;
};

} // namespace tapvane::emulator
