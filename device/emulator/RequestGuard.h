// The checks every request to the emulator's server passes before it is served: the secret token, the
// Host header and, for the WebSocket, the Origin. Together they keep other web pages and DNS rebinding
// away from the device, as local notebook and editor servers do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tapvane::emulator {

enum class Verdict {
    Allowed,
    ForeignHost,   // Host is not 127.0.0.1 or localhost with our port
    ForeignOrigin, // a WebSocket from a page of another origin
    NoToken,       // neither the query nor the cookie carries the right token
};

// What the guard needs of one request, taken from its headers and target.
struct RequestFacts {
    std::string_view target;   // "/path?query"
    std::string_view host;     // the Host header, empty when missing
    std::string_view origin;   // the Origin header, empty when missing
    std::string_view cookie;   // the Cookie header, empty when missing
    bool webSocket = false;
};

class RequestGuard {
public:
    RequestGuard(std::string token, unsigned short port);

    Verdict check(const RequestFacts& request) const;
    // True when the token came in the query: the response then sets the cookie so that the page's own
    // requests (scripts, the WebSocket) carry it without the address.
    bool tokenInQuery(std::string_view target) const;
    // The Set-Cookie value that keeps the token for this server's port.
    std::string cookieHeader() const;
    const std::string& cookieName() const { return cookieName_; }
    const std::string& token() const { return token_; }

private:
    bool hostAllowed(std::string_view host) const;
    bool originAllowed(std::string_view origin, std::string_view host) const;
    bool tokenMatches(std::string_view candidate) const;

    std::string token_;
    unsigned short port_;
    std::string cookieName_;
};

// A token of 32 hexadecimal digits from the system's random source.
std::string makeToken();
// The path of a request target without its query ("/a?b" -> "/a").
std::string_view targetPath(std::string_view target);
// The value of one query parameter, if the target has it.
std::optional<std::string_view> queryParameter(std::string_view target, std::string_view name);
// The value of one cookie of a Cookie header, if present.
std::optional<std::string_view> cookieValue(std::string_view cookieHeader, std::string_view name);

} // namespace tapvane::emulator
