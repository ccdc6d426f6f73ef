/*
 * Checks how messages travel between threads of a simulated device: the order of posted and sent
 * ones, synchronous answers, copied payloads, filters, quitting and window ownership. Most tests
 * start a Receiver, whose window lives on a second thread and records what reaches it, then run
 * the device until idle so that its window exists before they send or post to it. The test thread
 * is a device thread as well, with a queue and windows of its own.
 */
#include "DeviceFixture.h"

#include <ce/errors.h>
#include <ce/messages.h>

#include <cstring>

namespace ce::kernel::test {
namespace {

constexpr UINT MSG_A = WM_USER + 1;
constexpr UINT MSG_B = WM_USER + 2;
constexpr UINT MSG_C = WM_USER + 3;

using Messages = std::vector<UINT>;

// A window on a second thread that records the user messages it gets, then quits on MSG_C.
struct Receiver {
    HWND hwnd = nullptr;
    Messages got;
    HANDLE thread = nullptr;

    // The thread's lambdas keep a pointer to this Receiver, so it must outlive their use. hwnd is
    // set by the new thread, so callers run the device before they read it.
    void start(Handler extra = nullptr) {
        thread = spawn([this, extra] {
            hwnd = TestWindows::create([this, extra](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                // Recorded before extra gets its say. System messages such as WM_COPYDATA lie
                // below WM_USER and stay out of the list.
                if (m >= WM_USER) got.push_back(m);
                if (extra) return extra(h, m, w, l);
                return std::nullopt;
            });
            runMessageLoop();
        });
    }
};

TEST_F(DeviceTest, SentMessagesOvertakePostedOnesAndPostedKeepTheirOrder) {
    Receiver r;
    r.start();
    device->runUntilIdle();
    ASSERT_TRUE(IsWindow(r.hwnd));
    PostMessageW(r.hwnd, MSG_A, 0, 0);
    PostMessageW(r.hwnd, MSG_B, 0, 0);
    // Returns only once the receiver has handled MSG_C, while the two posted earlier are still
    // queued; hence C, A, B.
    SendMessageW(r.hwnd, MSG_C, 0, 0);
    device->runUntilIdle();
    EXPECT_EQ(r.got, (Messages{MSG_C, MSG_A, MSG_B}));
}

TEST_F(DeviceTest, CrossThreadSendIsSynchronousAndAnswers) {
    Receiver r;
    r.start([](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == MSG_A) return static_cast<LRESULT>(w * 2);
        return std::nullopt;
    });
    device->runUntilIdle();
    EXPECT_EQ(SendMessageW(r.hwnd, MSG_A, 21, 0), 42);
    EXPECT_EQ(r.got, (Messages{MSG_A}));
    // The test thread was the sender, and it is not handling a sent message itself.
    EXPECT_EQ(InSendMessage(), FALSE);
}

TEST_F(DeviceTest, ReceiverThatSendsBackToTheWaitingSenderCompletes) {
    // The service forwarding a key to a capture dialog whose thread is itself sending the service a
    // command: the waiting sender handles the message sent back to it.
    Messages mine;
    bool inSendDuringCallback = false;
    HWND me = TestWindows::create([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m >= WM_USER) mine.push_back(m);
        if (m == MSG_B) {
            inSendDuringCallback = InSendMessage() != FALSE;
            return 7;
        }
        return std::nullopt;
    });
    Receiver r;
    r.start([me](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Runs while the test thread is blocked in its own send of MSG_A. That thread answers
        // MSG_B with 7 from inside the wait, and 7 + 100 gives the 107 expected below.
        if (m == MSG_A) return SendMessageW(me, MSG_B, 0, 0) + 100;
        return std::nullopt;
    });
    device->runUntilIdle();
    EXPECT_EQ(SendMessageW(r.hwnd, MSG_A, 0, 0), 107);
    EXPECT_EQ(mine, (Messages{MSG_B}));
    EXPECT_TRUE(inSendDuringCallback);
}

TEST_F(DeviceTest, CopyDataPayloadIsTheReceiversOwnCopyForTheCallOnly) {
    const void* seen = nullptr;
    std::vector<BYTE> bytes;
    ULONG_PTR code = 0;
    Receiver r;
    r.start([&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_COPYDATA) return std::nullopt;
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
        seen = cds->lpData;
        code = cds->dwData;
        auto* p = static_cast<BYTE*>(cds->lpData);
        // The bytes are copied out during the call because the payload is not valid after it. All
        // 20 are compared, including the 15 zeros after the five set values.
        bytes.assign(p, p + cds->cbData);
        p[0] = 0xEE; // scribbling on the copy must not reach the sender
        return static_cast<LRESULT>(w);
    });
    device->runUntilIdle();
    BYTE payload[20] = {1, 2, 3, 4, 5};
    COPYDATASTRUCT cds{100, sizeof payload, payload};
    EXPECT_EQ(SendMessageW(r.hwnd, WM_COPYDATA, 256, reinterpret_cast<LPARAM>(&cds)), 256);
    EXPECT_EQ(code, 100u);
    EXPECT_NE(seen, static_cast<const void*>(payload));
    EXPECT_EQ(bytes, std::vector<BYTE>(payload, payload + sizeof payload));
    EXPECT_EQ(payload[0], 1);
}

TEST_F(DeviceTest, PostQuitMessageEndsTheLoopWithItsCode) {
    // Posted to the thread and not to a window. It comes out before the quit, which GetMessageW
    // reports by returning FALSE with the exit code in wParam.
    PostMessageW(nullptr, MSG_A, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, MSG_A);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DeviceTest, MessageFiltersLeaveOtherMessagesQueued) {
    HWND a = TestWindows::create(nullptr);
    HWND b = TestWindows::create(nullptr);
    PostMessageW(a, MSG_A, 0, 0);
    PostMessageW(b, MSG_B, 0, 0);
    MSG msg;
    // Takes MSG_B although MSG_A was posted first, because the filter names window b.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, MSG_B);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, MSG_C, MSG_C, PM_REMOVE));
    // Looks without taking, so the removing call below finds MSG_A again and only then is the
    // queue empty.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, MSG_A);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // A bad window handle gives -1, which a loop testing only for nonzero would take for a
    // message.
    EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(DeviceTest, OnlyTheOwnThreadDestroysAWindow) {
    Receiver r;
    r.start();
    device->runUntilIdle();
    EXPECT_FALSE(DestroyWindow(r.hwnd));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The close request is handled on the window's own thread, which is allowed to destroy it.
    PostMessageW(r.hwnd, WM_CLOSE, 0, 0);
    device->runUntilIdle();
    EXPECT_FALSE(IsWindow(r.hwnd));
}

TEST_F(DeviceTest, ShutdownFromTheAttachedThreadEndsTheOtherThreads) {
    Receiver r;
    r.start();
    device->runUntilIdle();
    device->shutdown();
    EXPECT_EQ(GetCurrentThreadId(), 0u); // no longer a device thread
    EXPECT_FALSE(IsWindow(r.hwnd));
}

} // namespace
} // namespace ce::kernel::test
