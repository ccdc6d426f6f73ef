#include "device/emulator/Server.h"

#include "device/emulator/WebAssets.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include <bitset>
#include <deque>
#include <iterator>
#include <optional>

namespace tapvane::emulator {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The page's requests are small GETs: a request line, a few headers and no body. Anything larger is
// refused with the status that names the part at fault, and the connection closes.
constexpr std::size_t kMaxTargetBytes = 2048;
constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
constexpr std::size_t kMaxBodyBytes = 4 * 1024;
constexpr std::size_t kMaxInputMessageBytes = 4 * 1024; // a tune request's practice text included
constexpr auto kRequestTimeout = std::chrono::seconds(30);
// How long a refused connection may go on sending before it is cut off.
constexpr auto kDrainTimeout = std::chrono::seconds(2);
constexpr auto kFirstAcceptRetry = std::chrono::milliseconds(10);
constexpr auto kLastAcceptRetry = std::chrono::milliseconds(500);

const char* refusalText(Verdict verdict) {
    switch (verdict) {
    case Verdict::ForeignHost: return "Forbidden: the Host header must name 127.0.0.1 or localhost with this port.\n";
    case Verdict::ForeignOrigin: return "Forbidden: the WebSocket must come from the emulator's own page.\n";
    case Verdict::NoToken: return "Forbidden: open the address with the token that the emulator printed.\n";
    case Verdict::Allowed: break;
    }
    return "Forbidden.\n";
}

template <class Body>
void addCommonHeaders(http::response<Body>& response) {
    response.set(http::field::server, "tapvane-emulator");
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Content-Security-Policy",
                 "default-src 'self'; connect-src 'self'; frame-ancestors 'none'");
}

http::response<http::string_body> textResponse(http::status status, unsigned version, bool keepAlive,
                                               std::string body) {
    http::response<http::string_body> response{status, version};
    addCommonHeaders(response);
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.keep_alive(keepAlive);
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

http::response<http::string_body> uriTooLong(unsigned version) {
    return textResponse(http::status::uri_too_long, version, false,
                        "URI Too Long: the emulator takes addresses of up to " + std::to_string(kMaxTargetBytes) +
                            " bytes.\n");
}

// The refusal for a request the parser gave up on: over the header limit before the request line was
// read whole, the URL is too long; after it, the headers are.
std::optional<http::response<http::string_body>> refusalForParseError(const beast::error_code& ec,
                                                                      bool requestLineRead) {
    if (ec == http::error::body_limit)
        return textResponse(http::status::payload_too_large, 11, false,
                            "Payload Too Large: the emulator takes no request body over " +
                                std::to_string(kMaxBodyBytes) + " bytes.\n");
    if (ec == http::error::header_limit) {
        if (!requestLineRead) return uriTooLong(11);
        return textResponse(http::status::request_header_fields_too_large, 11, false,
                            "Request Header Fields Too Large: the emulator takes up to " +
                                std::to_string(kMaxHeaderBytes) + " bytes of headers.\n");
    }
    return std::nullopt;
}

} // namespace

// One page's WebSocket: reads input messages in order and writes queued messages one at a time.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
public:
    WebSocketSession(tcp::socket socket, std::shared_ptr<Server> server)
        : ws_(std::move(socket)), server_(std::move(server)) {}

    void start(http::request<http::string_body> request) {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kMaxInputMessageBytes);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->server_->attach(self);
            self->read();
        });
    }

    // Queues a message; a message of a channel that is already waiting replaces the waiting one, so a
    // slow page never builds up a backlog of screens.
    void send(const std::string& channel, std::shared_ptr<const std::string> message) {
        if (closing_) return;
        for (auto& pending : queue_) {
            if (pending.first == channel && &pending != &queue_.front()) {
                pending.second = std::move(message);
                return;
            }
        }
        queue_.emplace_back(channel, std::move(message));
        if (queue_.size() == 1) write();
    }

    // Closes once every queued message has gone out, so that a page hears why the device went away.
    void close(websocket::close_reason reason = websocket::close_code::going_away) {
        if (closing_) return;
        closing_ = true;
        closeReason_ = std::move(reason);
        if (queue_.empty()) closeNow();
    }

private:
    void closeNow() {
        ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) {});
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            // A write that failed ends the page while this read was under way: what it read then comes
            // from a page that is gone, and would press a key that nothing releases any more.
            if (ec || self->ended_) return self->end();
            if (self->ws_.got_binary()) {
                // Key messages are JSON text; a binary frame is not something the page sends.
                self->close({websocket::close_code::unknown_data, "binary frames are not accepted"});
                return self->end();
            }
            self->handleInput(beast::buffers_to_string(self->buffer_.data()));
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    // The page has gone (or is being sent away): what it held is let go, and nothing it sent after this
    // reaches the device. Whichever of the read and the write fails first ends it.
    void end() {
        if (ended_) return;
        ended_ = true;
        for (unsigned vk = 0; vk < held_.size(); ++vk) {
            if (!held_[vk]) continue;
            held_[vk] = false;
            server_->abandonKey(static_cast<std::uint8_t>(vk));
        }
        server_->detach(shared_from_this());
    }

    void handleInput(const std::string& text) {
        const Input input = parseInput(text);
        if (const auto* error = std::get_if<InputError>(&input)) {
            nlohmann::json reply{{"type", "error"}, {"message", error->message}};
            send("error", std::make_shared<const std::string>(reply.dump()));
            return;
        }
        if (const auto* tune = std::get_if<TuneInput>(&input)) return server_->tuneFromPage(*tune);
        const auto& key = std::get<KeyInput>(input);
        const bool held = held_[key.vk];
        held_[key.vk] = key.down;
        server_->keyFromPage(key, held);
    }

    void write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(*queue_.front().second),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) {
                                self->queue_.clear();
                                return self->end();
                            }
                            self->queue_.pop_front();
                            if (!self->queue_.empty()) self->write();
                            else if (self->closing_) self->closeNow();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    std::shared_ptr<Server> server_;
    beast::flat_buffer buffer_;
    std::deque<std::pair<std::string, std::shared_ptr<const std::string>>> queue_;
    std::bitset<256> held_; // keys this page has pressed and not yet released
    bool closing_ = false;
    bool ended_ = false;
    websocket::close_reason closeReason_;
};

// One HTTP connection: serves the page's files and hands an upgrade over to a WebSocketSession.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<Server> server)
        : stream_(std::move(socket)), server_(std::move(server)) {}

    void start() { read(); }

private:
    void read() {
        parser_.emplace();
        parser_->body_limit(kMaxBodyBytes);
        parser_->header_limit(kMaxHeaderBytes);
        stream_.expires_after(kRequestTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                const bool requestLineRead = !self->parser_->get().target().empty();
                if (auto refusal = refusalForParseError(ec, requestLineRead))
                    return self->reply(std::move(*refusal));
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                return;
            }
            self->handle(self->parser_->release());
        });
    }

    void handle(http::request<http::string_body> request) {
        const auto version = request.version();
        if (request.target().size() > kMaxTargetBytes) return reply(uriTooLong(version));
        // Two Host headers could each be read by a different party as the one that counts.
        const auto hosts = request.equal_range(http::field::host);
        if (std::distance(hosts.first, hosts.second) > 1)
            return reply(textResponse(http::status::bad_request, version, false,
                                      "Bad Request: the request has more than one Host header.\n"));
        const bool upgrade = websocket::is_upgrade(request);
        RequestFacts facts{std::string_view(request.target().data(), request.target().size()),
                           std::string_view(request[http::field::host].data(), request[http::field::host].size()),
                           std::string_view(request[http::field::origin].data(), request[http::field::origin].size()),
                           std::string_view(request[http::field::cookie].data(), request[http::field::cookie].size()),
                           upgrade};
        const Verdict verdict = server_->guard().check(facts);
        if (verdict != Verdict::Allowed)
            return reply(textResponse(http::status::forbidden, version, false, refusalText(verdict)));

        const std::string_view path = targetPath(facts.target);
        if (upgrade) {
            if (path != "/ws")
                return reply(textResponse(http::status::not_found, version, false, "No WebSocket here.\n"));
            stream_.expires_never();
            std::make_shared<WebSocketSession>(stream_.release_socket(), server_)->start(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return reply(textResponse(http::status::method_not_allowed, version, request.keep_alive(),
                                      "Only GET is served here.\n"));
        const WebAsset* asset = findWebAsset(path);
        if (!asset)
            return reply(textResponse(http::status::not_found, version, request.keep_alive(),
                                      "Not found: " + std::string(path) + "\n"));

        http::response<http::string_body> response{http::status::ok, version};
        addCommonHeaders(response);
        response.set(http::field::content_type, std::string(asset->contentType));
        if (server_->guard().tokenInQuery(facts.target))
            response.set(http::field::set_cookie, server_->guard().cookieHeader());
        response.keep_alive(request.keep_alive());
        if (request.method() == http::verb::get) response.body() = std::string(asset->body);
        response.prepare_payload();
        if (request.method() == http::verb::head) response.content_length(asset->body.size());
        reply(std::move(response));
    }

    void reply(http::response<http::string_body> response) {
        auto shared = std::make_shared<http::response<http::string_body>>(std::move(response));
        http::async_write(stream_, *shared, [self = shared_from_this(), shared](beast::error_code ec, std::size_t) {
            if (ec) return;
            if (shared->need_eof()) return self->drainThenClose();
            self->read();
        });
    }

    // Ends a connection after its last response. What the client is still sending is read and dropped
    // for a short while: closing with unread bytes would reset the connection, and the client might
    // lose the response that says what was wrong.
    void drainThenClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kDrainTimeout);
        buffer_.clear();
        drain();
    }
    void drain() {
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->buffer_.clear();
            self->drain();
        });
    }

    beast::tcp_stream stream_;
    std::shared_ptr<Server> server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

Server::Server(asio::io_context& io, std::string token, InputHandler onInput)
    : io_(io), acceptor_(io), token_(std::move(token)), onInput_(std::move(onInput)), acceptRetry_(io),
      acceptDelay_(kFirstAcceptRetry) {}

void Server::listen(unsigned short port) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    acceptor_.open(endpoint.protocol());
    // Lets a restart bind the port while the last run's connections wait out TIME-WAIT; on Linux it does
    // not let two listeners share a port, so a port in use still fails below.
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    guard_.emplace(token_, acceptor_.local_endpoint().port());
    accept();
}

unsigned short Server::port() const { return acceptor_.local_endpoint().port(); }

void Server::accept() {
    // One thread runs the io_context, so the sessions, the acceptor and publish() need no locks.
    acceptor_.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (!self->acceptor_.is_open()) return;
        if (ec) return self->acceptLater();
        self->acceptDelay_ = kFirstAcceptRetry;
        // Screens and keys are small messages that must go out at once, not wait to be coalesced.
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), self)->start();
        self->accept();
    });
}

void Server::acceptLater() {
    acceptRetry_.expires_after(acceptDelay_);
    acceptDelay_ = std::min(acceptDelay_ * 2, std::chrono::milliseconds(kLastAcceptRetry));
    acceptRetry_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec && self->acceptor_.is_open()) self->accept();
    });
}

void Server::publish(const std::string& channel, std::string message) {
    auto shared = std::make_shared<const std::string>(std::move(message));
    asio::post(io_, [self = shared_from_this(), channel, shared] {
        self->latest_[channel] = shared;
        for (const auto& session : self->sessions_) session->send(channel, shared);
    });
}

void Server::attach(const std::shared_ptr<WebSocketSession>& session) {
    sessions_.insert(session);
    for (const auto& [channel, message] : latest_) session->send(channel, message);
}

void Server::detach(const std::shared_ptr<WebSocketSession>& session) { sessions_.erase(session); }

void Server::keyFromPage(const KeyInput& key, bool held) {
    unsigned& holders = holders_[key.vk];
    if (key.down) {
        if (!held) ++holders;
        onInput_(key); // a second page's press of a held key reaches the device as the key's repeat
        return;
    }
    if (held) --holders;
    // The device's key goes up when the last page that holds it lets go.
    if (holders == 0) onInput_(key);
}

void Server::abandonKey(std::uint8_t vk) {
    if (holders_[vk] > 0 && --holders_[vk] == 0) onInput_(KeyInput{vk, false, true});
}

void Server::close() {
    asio::post(io_, [self = shared_from_this()] {
        beast::error_code ec;
        self->acceptor_.close(ec);
        self->acceptRetry_.cancel();
        auto sessions = std::move(self->sessions_);
        for (const auto& session : sessions) session->close();
    });
}

} // namespace tapvane::emulator
