/*
 * Decides from a request's Host, Origin and token whether it may be served. The checks run in that
 * order and the first to fail gives the verdict; the token may come from the query or from the
 * cookie that cookieHeader sets. The parsing helpers return views into the caller's text, which
 * must outlive them. The guard's state is fixed at construction, so the port given must be the one
 * the server really listens on.
 */
#include "device/emulator/RequestGuard.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tapvane::emulator {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

// Browsers don't separate cookies by port, so the port goes into the name: servers on 8080 and
// 8081 keep separate tokens.
RequestGuard::RequestGuard(std::string token, unsigned short port)
    : token_(std::move(token)), port_(port), cookieName_("tapvane_token_" + std::to_string(port)) {}

Verdict RequestGuard::check(const RequestFacts& request) const {
    if (!hostAllowed(request.host)) return Verdict::ForeignHost;
    // Origin is compared with Host, so it proves something only after hostAllowed has accepted
    // that Host.
    if (request.webSocket && !originAllowed(request.origin, request.host)) return Verdict::ForeignOrigin;
    // A wrong token in the query is not final; the cookie still gets its turn.
    if (auto fromQuery = queryParameter(request.target, "token"); fromQuery && tokenMatches(*fromQuery))
        return Verdict::Allowed;
    if (auto fromCookie = cookieValue(request.cookie, cookieName_); fromCookie && tokenMatches(*fromCookie))
        return Verdict::Allowed;
    return Verdict::NoToken;
}

bool RequestGuard::tokenInQuery(std::string_view target) const {
    auto fromQuery = queryParameter(target, "token");
    return fromQuery && tokenMatches(*fromQuery);
}

std::string RequestGuard::cookieHeader() const {
    return cookieName_ + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict";
}

bool RequestGuard::hostAllowed(std::string_view host) const {
    const std::string port = ":" + std::to_string(port_);
    // The port is required, so a bare "localhost" is refused. The size test also refuses a Host
    // that is only ":8080" and keeps the subtraction from wrapping.
    if (host.size() <= port.size() || host.substr(host.size() - port.size()) != port) return false;
    std::string_view name = host.substr(0, host.size() - port.size());
    return name == "127.0.0.1" || equalsIgnoringCase(name, "localhost");
}

bool RequestGuard::originAllowed(std::string_view origin, std::string_view host) const {
    constexpr std::string_view scheme = "http://";
    return origin.size() > scheme.size() && equalsIgnoringCase(origin.substr(0, scheme.size()), scheme) &&
           equalsIgnoringCase(origin.substr(scheme.size()), host);
}

bool RequestGuard::tokenMatches(std::string_view candidate) const {
    // Compare every character whatever the first difference, so that the time taken tells nothing.
    if (candidate.size() != token_.size()) return false;
    // XOR gives 0 for equal characters, and OR keeps every bit that ever differed.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < token_.size(); ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ token_[i]);
    return difference == 0;
}

std::string makeToken() {
    std::array<unsigned char, 16> bytes{};
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random.read(reinterpret_cast<char*>(bytes.data()), bytes.size()))
        throw std::runtime_error("cannot read /dev/urandom for the access token");
    std::string token;
    for (unsigned char b : bytes) {
        // Two digits and the terminating null. The padding in %02x keeps the length fixed: 7
        // becomes "07".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        token += pair;
    }
    return token;
}

std::string_view targetPath(std::string_view target) {
    return target.substr(0, target.find('?'));
}

std::optional<std::string_view> queryParameter(std::string_view target, std::string_view name) {
    auto question = target.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        auto eq = pair.find('=');
        // The first match wins, and a name without "=" gives an empty value rather than nothing.
        // Values are returned as sent, with no percent-decoding.
        if (pair.substr(0, eq) == name) return eq == std::string_view::npos ? "" : pair.substr(eq + 1);
        // Without this break, npos + 1 would wrap to 0, remove nothing and loop forever.
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::string_view> cookieValue(std::string_view cookieHeader, std::string_view name) {
    while (!cookieHeader.empty()) {
        auto semi = cookieHeader.find(';');
        std::string_view pair = trim(cookieHeader.substr(0, semi));
        auto eq = pair.find('=');
        // Unlike a query parameter, a cookie without "=" is skipped.
        if (eq != std::string_view::npos && trim(pair.substr(0, eq)) == name) return trim(pair.substr(eq + 1));
        if (semi == std::string_view::npos) break;
        cookieHeader.remove_prefix(semi + 1);
    }
    return std::nullopt;
}

} // namespace tapvane::emulator
