/*
 * The server is driven from outside over loopback connections: get sends well-formed requests,
 * exchange sends raw text, and openSocket with sendKey plays a page. It runs on the fixture's io
 * thread while the test thread blocks on its sockets, and received keys cross over through
 * waitForKeys. The tests go through access, message order, malformed input, keys left down by a
 * page that disappears, and the listening port itself. Each test has its own server, so no keys or
 * cookies carry over.
 */
#include "tests/device/emulator/ServerFixture.h"

#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tapvane::emulator {
namespace {

TEST_F(ServerFixture, ThePageNeedsTheTokenAndKeepsItInACookie) {
    auto page = get("/?token=" + kToken, host());
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_NE(page.body().find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_EQ(page[http::field::set_cookie], cookie() + "; Path=/; HttpOnly; SameSite=Strict");

    // Here the cookie alone grants access, with no token in the address, and it is not set a
    // second time.
    auto script = get("/app.js", host(), cookie());
    EXPECT_EQ(script.result(), http::status::ok);
    EXPECT_EQ(script[http::field::content_type], "text/javascript; charset=utf-8");
    EXPECT_TRUE(script[http::field::set_cookie].empty());

    EXPECT_EQ(get("/", host()).result(), http::status::forbidden);
    // A correct token does not help under another host name, even with the right port.
    EXPECT_EQ(get("/?token=" + kToken, "attacker.example:" + std::to_string(port_)).result(),
              http::status::forbidden);
    EXPECT_EQ(get("/missing", host(), cookie()).result(), http::status::not_found);
}

TEST_F(ServerFixture, SocketsFromForeignPagesOrWithoutTokenAreRefused) {
    const std::string own = "http://" + host();
    // This request is accepted. Each one below changes a single part of it, the Origin, the cookie
    // or the Host, so a refusal can be put down to that part.
    EXPECT_EQ(get("/ws", host(), cookie(), own, true).result(), http::status::switching_protocols);
    EXPECT_EQ(get("/ws", host(), cookie(), "http://attacker.example", true).result(), http::status::forbidden);
    EXPECT_EQ(get("/ws", host(), cookie(), "", true).result(), http::status::forbidden);
    EXPECT_EQ(get("/ws", host(), "", own, true).result(), http::status::forbidden);
    EXPECT_EQ(get("/ws", "localhost:1", cookie(), own, true).result(), http::status::forbidden);
}

TEST_F(ServerFixture, ScreensArePushedAndKeysArriveInOrder) {
    // No page is connected yet: the server has to keep this screen and send it to the socket
    // opened next.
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
    // An unknown key is answered with an error on the same socket, which stays open. Reading that
    // answer also shows that the server has got through the four key messages sent before it.
    ws.write(asio::buffer(std::string(R"({"type":"key","vk":999,"down":true})")));
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()),
              R"({"message":"key message: \"vk\" 999 is not a key of the device","type":"error"})");

    // The page goes away with A and C still down: the server lets go of both, as releases it made.
    ws.next_layer().close();
    // The third field marks a release made by the server. B is missing from those because the page
    // released it itself, and 999 never became a key.
    const std::vector<KeyInput> expected{{0x41, true},        {0x42, true}, {0x43, true}, {0x42, false},
                                         {0x41, false, true}, {0x43, false, true}};
    EXPECT_EQ(waitForKeys(expected.size()), expected);
}

TEST_F(ServerFixture, OverLongOrAmbiguousRequestsGetTheirStatusAndTheConnectionCloses) {
    // The cookie is valid, so no case ends in a 403. There is no "Connection: close" either:
    // exchange returns only because the server closes after an error, and the favicon, answered
    // with 200, has to ask for it.
    const std::string head = "Host: " + host() + "\r\nCookie: " + cookie() + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    // An address that is too long gives 414 even when it also exceeds the header limit, while 431
    // is left for the header fields. `head` already holds a Host, so the fifth case sends two.
    const Case cases[] = {
        {"a long address", "GET /?" + std::string(3000, 'a') + " HTTP/1.1\r\n" + head + "\r\n", "414"},
        {"an address past the header limit", "GET /?" + std::string(20000, 'a') + " HTTP/1.1\r\n" + head + "\r\n",
         "414"},
        {"a long header", "GET / HTTP/1.1\r\n" + head + "X-Long: " + std::string(10000, 'b') + "\r\n\r\n", "431"},
        {"a large body", "POST / HTTP/1.1\r\n" + head + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'c'),
         "413"},
        {"two Host headers", "GET / HTTP/1.1\r\n" + head + "Host: attacker.example\r\n\r\n", "400"},
        {"the favicon", "GET /favicon.ico HTTP/1.1\r\n" + head + "Connection: close\r\n\r\n", "200"},
    };
    for (const Case& c : cases) {
        const std::string reply = exchange(c.request);
        // Twelve characters are "HTTP/1.1 " and the three digits of the status. A reset connection
        // fails here too, because exchange then puts its own text in front.
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what << ": " << reply.substr(0, 200);
    }
}

TEST_F(ServerFixture, BinaryFramesAreRefused) {
    asio::io_context io;
    websocket::stream<tcp::socket> ws(io);
    ASSERT_EQ(openSocket(ws, "http://" + host(), cookie()), 101u);
    // The payload is a valid key message, so only the frame type can be the reason for the
    // refusal.
    ws.binary(true);
    ws.write(asio::buffer(std::string(R"({"type":"key","vk":65,"down":true})")));
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws.read(buffer, ec);
    EXPECT_EQ(ec, websocket::error::closed);
    EXPECT_EQ(ws.reason().code, websocket::close_code::unknown_data);
    // No key is expected, so the wait runs to its end; 200 ms replaces the default of five
    // seconds.
    EXPECT_TRUE(waitForKeys(1, std::chrono::milliseconds(200)).empty());
}

TEST_F(ServerFixture, APageThatGoesAwayReleasesOnlyWhatNoOtherPageHolds) {
    asio::io_context io;
    websocket::stream<tcp::socket> first(io), second(io);
    ASSERT_EQ(openSocket(first, "http://" + host(), cookie()), 101u);
    ASSERT_EQ(openSocket(second, "http://" + host(), cookie()), 101u);
    sendKey(first, 0x41, true);
    waitForKeys(1);
    sendKey(second, 0x41, true);
    sendKey(first, 0x10, true);
    // The second page's press of A must have arrived before the first page leaves. Otherwise the
    // server would see no other holder and would release A as well.
    waitForKeys(3);
    first.next_layer().close(); // lets go of Shift, not of A: the second page still holds it
    EXPECT_EQ(waitForKeys(4), (std::vector<KeyInput>{{0x41, true}, {0x41, true}, {0x10, true}, {0x10, false, true}}));
    sendKey(second, 0x41, false);
    const std::vector<KeyInput> expected{{0x41, true}, {0x41, true}, {0x10, true}, {0x10, false, true}, {0x41, false}};
    EXPECT_EQ(waitForKeys(5), expected);
    second.next_layer().close();
    // The second page released A before leaving and holds nothing, so no sixth key may follow and
    // the list stays as it was.
    EXPECT_EQ(waitForKeys(6, std::chrono::milliseconds(200)), expected);
}

TEST_F(ServerFixture, ARestartListensOnTheSamePortWhileTheLastConnectionsWaitOutTimeWait) {
    // The server closes this connection first, so the port's side of it stays in TIME-WAIT.
    const std::string reply = exchange("GET /?token=" + kToken + " HTTP/1.1\r\nHost: " + host() +
                                       "\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(reply.substr(0, 12), "HTTP/1.1 200");
    server_->close();
    // The close is carried out on the io thread. Without this wait the old acceptor could still
    // hold the port when the new server tries to listen on it.
    settle();
    // The new server runs on the same io thread, and TearDown closes it in place of the first.
    server_ = std::make_shared<Server>(io_, kToken, [](const KeyInput&) {});
    EXPECT_NO_THROW(server_->listen(port_));
    EXPECT_EQ(get("/?token=" + kToken, host()).result(), http::status::ok);
}

// Out of file descriptors, the acceptor cannot take the waiting connection. It tries again later
// rather than at once in a loop, and takes the connection once descriptors are free again.
TEST_F(ServerFixture, OutOfDescriptorsTheAcceptorBacksOffAndRecovers) {
    asio::io_context io;
    tcp::socket client(io);
    // The client's descriptor is taken now, because none will be left by the time it connects.
    client.open(tcp::v4());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto open = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                        std::filesystem::directory_iterator{}));
    rlimit lowered = saved;
    // With 20 descriptors open the limit becomes 36, which leaves a few for the filler loop to use
    // up. The loop stops at the first open that fails, and from then on an accept fails for the
    // same reason.
    lowered.rlim_cur = open + 16;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) filler.push_back(fd);
    // This succeeds without an accept: the kernel completes the connection and queues it on the
    // listening socket, which is the state the acceptor has to cope with.
    client.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));

    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    getrusage(RUSAGE_SELF, &after);
    const auto cpuMicros = [](const rusage& u) {
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1'000'000L + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    };
    // The figure is user plus system time of the whole process. A loop retrying at once would use
    // most of the 400 ms, about 400,000 microseconds; waiting between tries stays far below
    // 100,000.
    EXPECT_LT(cpuMicros(after) - cpuMicros(before), 100'000L) << "the acceptor spins while it cannot accept";

    for (int fd : filler) ::close(fd);
    // The limit belongs to the process, so it is restored before the next assertion can leave the
    // test and pass a lowered limit on to later tests.
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_FALSE(filler.empty());
    const std::string request = "GET /?token=" + kToken + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n\r\n";
    // The request goes out on the connection that was waiting all along, so a reply proves that
    // this one was accepted, not a later one.
    asio::write(client, asio::buffer(request));
    std::string reply;
    beast::error_code ec;
    char chunk[4096];
    while (!ec) reply.append(chunk, client.read_some(asio::buffer(chunk), ec));
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 200");
}

TEST_F(ServerFixture, APortInUseFailsToListen) {
    auto second = std::make_shared<Server>(io_, kToken, [](const KeyInput&) {});
    // The failure is thrown to the caller of listen. A port with a live listener is refused,
    // unlike one where only closed connections linger, as in the restart test.
    EXPECT_THROW(second->listen(port_), boost::system::system_error);
}

} // namespace
} // namespace tapvane::emulator
