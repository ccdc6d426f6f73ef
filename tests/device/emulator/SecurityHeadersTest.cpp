// Every answer of the emulator, the page and a refusal alike, forbids framing by other sites, content
// sniffing and caching: a refusal is what a foreign page gets to see, and a page kept in a cache would
// outlive its token.
#include "tests/device/emulator/ServerFixture.h"

namespace tapvane::emulator {
namespace {

// Deriving a class gives these checks a suite name of their own, while each test still gets the
// fixture's fresh server and port.
class SecurityHeaders : public ServerFixture {};

TEST_F(SecurityHeaders, ThePageItsFilesAndEveryRefusalCarryThem) {
    // exchange reads until the server closes, so a request that is answered normally has to ask
    // for the close, or the read would wait on a connection kept alive.
    const std::string own = "Host: " + host() + "\r\nConnection: close\r\n";
    // The upgrade needs its own Connection header, so the WebSocket case writes its Host line
    // itself instead of using `own`.
    const std::string upgrade = "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    struct Case {
        const char* what;
        std::string request;
        unsigned status;
    };
    // The expected status shows that a request got the answer its case is about; without it, a 403
    // for a forgotten cookie could pass for the 404 or the 405.
    const Case cases[] = {
        {"the page", "GET /?token=" + kToken + " HTTP/1.1\r\n" + own + "\r\n", 200},
        {"a file of the page", "GET /app.js HTTP/1.1\r\n" + own + "Cookie: " + cookie() + "\r\n\r\n", 200},
        {"a request without the token", "GET / HTTP/1.1\r\n" + own + "\r\n", 403},
        {"a foreign Host", "GET /?token=" + kToken + " HTTP/1.1\r\nHost: attacker.example\r\nConnection: close\r\n\r\n",
         403},
        {"a WebSocket from a foreign page",
         "GET /ws HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + cookie() + "\r\nOrigin: http://attacker.example\r\n" +
             upgrade + "\r\n",
         403},
        {"a missing file", "GET /missing HTTP/1.1\r\n" + own + "Cookie: " + cookie() + "\r\n\r\n", 404},
        {"a POST", "POST / HTTP/1.1\r\n" + own + "Cookie: " + cookie() + "\r\nContent-Length: 0\r\n\r\n", 405},
        {"an address too long", "GET /?" + std::string(3000, 'a') + " HTTP/1.1\r\n" + own + "\r\n", 414},
    };
    for (const Case& c : cases) {
        const std::string reply = exchange(c.request);
        http::response_parser<http::string_body> parser;
        beast::error_code ec;
        parser.put(asio::buffer(reply), ec);
        // When the connection breaks off, exchange puts "(connection ...)" in front of the reply.
        // That does not parse as HTTP, so the failure shows up here with the start of the text.
        ASSERT_FALSE(ec) << c.what << ": " << ec.message() << ": " << reply.substr(0, 200);
        const auto& response = parser.get();
        EXPECT_EQ(response.result_int(), c.status) << c.what;
        EXPECT_EQ(response["Content-Security-Policy"],
                  "default-src 'self'; connect-src 'self'; frame-ancestors 'none'")
            << c.what;
        EXPECT_EQ(response["X-Content-Type-Options"], "nosniff") << c.what;
        EXPECT_EQ(response[http::field::cache_control], "no-store") << c.what;
    }
}

} // namespace
} // namespace tapvane::emulator
