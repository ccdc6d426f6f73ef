// The emulator's server: HTTP for the page and one WebSocket per open page, on one port of 127.0.0.1.
// Every request passes the RequestGuard first. The device side talks to it with two calls: publish()
// pushes a message to every page (the last message of each channel is replayed to a page that connects
// later), and the input handler receives the pages' keys one after another, in arrival order. The device
// has one keyboard however many pages are open: a key stays down while any page holds it, and a page
// whose connection drops lets go only of what it pressed and no other page still holds.
#pragma once

#include "device/emulator/InputMessage.h"
#include "device/emulator/RequestGuard.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <chrono>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tapvane::emulator {

class WebSocketSession;

class Server : public std::enable_shared_from_this<Server> {
public:
    using InputHandler = std::function<void(const KeyInput& key)>;
    // The pages' "Tune to my typing" requests, in arrival order; none are taken until it is set.
    using TuneHandler = std::function<void(const TuneInput& request)>;

    Server(boost::asio::io_context& io, std::string token, InputHandler onInput);

    // Binds 127.0.0.1:port (0 picks a free port) and starts accepting; throws boost::system::system_error
    // when the port cannot be bound. A port left in TIME-WAIT by the previous run is bound again at once;
    // one that another program listens on still fails.
    void listen(unsigned short port);
    unsigned short port() const;
    // The guard exists once the port is bound, since the Host check names the port.
    const RequestGuard& guard() const { return *guard_; }

    // Sends `message` to every connected page and keeps it as the channel's latest; callable from any
    // thread. A page that falls behind gets only the latest message of a channel it has not yet received.
    void publish(const std::string& channel, std::string message);
    // Takes the pages' tune requests from now on; call before listen().
    void onTune(TuneHandler handler) { onTune_ = std::move(handler); }
    void tuneFromPage(const TuneInput& request) {
        if (onTune_) onTune_(request);
    }
    // Stops accepting and closes every connection.
    void close();

    // Used by the sessions.
    void attach(const std::shared_ptr<WebSocketSession>& session);
    void detach(const std::shared_ptr<WebSocketSession>& session);
    // A page pressed or released `vk`; `held` says whether that page held it before.
    void keyFromPage(const KeyInput& key, bool held);
    // A page went away while holding `vk`.
    void abandonKey(std::uint8_t vk);

private:
    void accept();
    // When accepting fails (out of file descriptors, most often) the next try waits, longer each time up
    // to a limit, instead of failing again at once in a loop that takes a whole core.
    void acceptLater();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::string token_;
    std::optional<RequestGuard> guard_;
    InputHandler onInput_;
    TuneHandler onTune_;
    std::map<std::string, std::shared_ptr<const std::string>> latest_; // channel -> last message
    std::set<std::shared_ptr<WebSocketSession>> sessions_;
    std::array<unsigned, 256> holders_{}; // per key, how many pages hold it down
    boost::asio::steady_timer acceptRetry_;
    std::chrono::milliseconds acceptDelay_;
};

} // namespace tapvane::emulator
