/*
 * Checks the decision whether a request may reach the emulator's server. A guard is made for one
 * token and one port, and judges a request by its target, Host, Origin, cookies and whether it
 * opens a WebSocket. A table of cases covers the verdicts, and the tests after it cover the
 * cookie, the token maker and the parsing helpers the decision needs.
 */
#include "device/emulator/RequestGuard.h"

#include <gtest/gtest.h>

namespace tapvane::emulator {
namespace {

constexpr unsigned short kPort = 8123;
const std::string kToken = "0123456789abcdef0123456789abcdef";

// One row of the table: the request's facts in the order target, Host, Origin, Cookie, WebSocket
// or not, and the verdict they must get.
struct GuardCase {
    const char* name;
    RequestFacts request;
    Verdict expected;
};

class RequestGuardCases : public testing::TestWithParam<GuardCase> {};

TEST_P(RequestGuardCases, Verdict) {
    const RequestGuard guard(kToken, kPort);
    EXPECT_EQ(guard.check(GetParam().request), GetParam().expected);
}

// The token's cookie stands second, so the guard has to find it by name among others. These
// strings use kToken and must stay below it, as constants in one file are initialised from top to
// bottom.
const std::string kCookie = "other=1; tapvane_token_8123=" + kToken;
const std::string kQuery = "/?token=" + kToken;
const std::string kOtherPortCookie = "tapvane_token_9000=" + kToken;

// Each refused request breaks a single rule and keeps the others, so a wrong verdict points at one
// check; which check runs first is not fixed here. The Host must name this machine with exactly
// port 8123, whatever the case of its letters. An ordinary request may lack an Origin, but a
// WebSocket must carry the page's own, even when its cookie is right.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestGuardCases,
    testing::Values(
        GuardCase{"TokenInQuery", {kQuery, "127.0.0.1:8123", "", "", false}, Verdict::Allowed},
        GuardCase{"TokenInCookie", {"/app.js", "localhost:8123", "", kCookie, false}, Verdict::Allowed},
        GuardCase{"LocalhostAnyCase", {kQuery, "LocalHost:8123", "", "", false}, Verdict::Allowed},
        GuardCase{"NoToken", {"/", "127.0.0.1:8123", "", "", false}, Verdict::NoToken},
        GuardCase{"WrongToken", {"/?token=0123456789abcdef0123456789abcdee", "127.0.0.1:8123", "", "", false},
                  Verdict::NoToken},
        GuardCase{"TokenPrefix", {"/?token=0123", "127.0.0.1:8123", "", "", false}, Verdict::NoToken},
        GuardCase{"CookieOfAnotherPort", {"/", "127.0.0.1:8123", "", kOtherPortCookie, false},
                  Verdict::NoToken},
        GuardCase{"RebindingHost", {kQuery, "evil.example:8123", "", "", false}, Verdict::ForeignHost},
        GuardCase{"HostWithoutPort", {kQuery, "127.0.0.1", "", "", false}, Verdict::ForeignHost},
        GuardCase{"HostWithOtherPort", {kQuery, "127.0.0.1:80", "", "", false}, Verdict::ForeignHost},
        GuardCase{"HostSuffixTrick", {kQuery, "127.0.0.1.evil:8123", "", "", false}, Verdict::ForeignHost},
        GuardCase{"MissingHost", {kQuery, "", "", "", false}, Verdict::ForeignHost},
        GuardCase{"SocketFromOwnPage", {"/ws", "127.0.0.1:8123", "http://127.0.0.1:8123", kCookie, true},
                  Verdict::Allowed},
        GuardCase{"SocketFromForeignPage", {"/ws", "127.0.0.1:8123", "http://evil.example", kCookie, true},
                  Verdict::ForeignOrigin},
        GuardCase{"SocketFromOtherLocalPort", {"/ws", "127.0.0.1:8123", "http://127.0.0.1:9000", kCookie, true},
                  Verdict::ForeignOrigin},
        GuardCase{"SocketWithoutOrigin", {"/ws", "127.0.0.1:8123", "", kCookie, true}, Verdict::ForeignOrigin},
        GuardCase{"SocketWithoutToken", {"/ws", "127.0.0.1:8123", "http://127.0.0.1:8123", "", true},
                  Verdict::NoToken}),
    [](const testing::TestParamInfo<GuardCase>& param) { return std::string(param.param.name); });

TEST(RequestGuard, CookieKeepsTheTokenForThisPortOnly) {
    const RequestGuard guard(kToken, kPort);
    // Browsers do not keep cookies apart by port, so the port is part of the name. Otherwise two
    // emulators on one machine would overwrite each other's token.
    EXPECT_EQ(guard.cookieHeader(), "tapvane_token_8123=" + kToken + "; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_TRUE(guard.tokenInQuery(kQuery));
    EXPECT_FALSE(guard.tokenInQuery("/?token=nope"));
}

TEST(RequestGuard, TokensAreRandomHex) {
    const std::string a = makeToken(), b = makeToken();
    EXPECT_EQ(a.size(), 32u);
    // Searching for a character outside the set and finding none proves that all 32 are lowercase
    // hex digits.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST(RequestGuard, QueryAndCookieParsing) {
    EXPECT_EQ(targetPath("/ws?token=x"), "/ws");
    // A name without "=", like the trailing b, does not disturb the search.
    EXPECT_EQ(queryParameter("/?a=1&token=xyz&b", "token"), "xyz");
    // Names must match in full: "tokens" is not "token", just as the cookie "ab" below is not "a".
    EXPECT_EQ(queryParameter("/?tokens=1", "token"), std::nullopt);
    EXPECT_EQ(queryParameter("/", "token"), std::nullopt);
    // Spaces around the name and the value are dropped.
    EXPECT_EQ(cookieValue(" a = 1 ;b=2", "a"), "1");
    EXPECT_EQ(cookieValue("ab=1", "a"), std::nullopt);
}

} // namespace
} // namespace tapvane::emulator
