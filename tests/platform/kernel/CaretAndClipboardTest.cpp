/*
 * Checks window procedures stored in 32-bit slots, the caret each thread owns, and the clipboard
 * shared by the programs of a device. The caret probe ties the first two together: it swaps a
 * window's procedure for its own, sends one message that runs on the window's thread, and puts the
 * old procedure back. The clipboard test follows the ownership of memory blocks handed over and
 * has two threads compete for the open clipboard. Spawned threads run when the test lets the
 * device run, so their results are read after that.
 */
#include "DeviceFixture.h"

#include <ce/clipboard.h>
#include <ce/errors.h>
#include <ce/memory.h>

#include <cstring>

namespace ce::kernel::test {
namespace {

constexpr UINT WM_QUERY_CARET = 7544;
constexpr WCHAR PROBE_PROPERTY[] = u"__TPV_FAKE_WND__";

// The caret probe a service uses on another program's focus window: its procedure is replaced for one
// message, the old one kept in a window property.
LRESULT caretProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The old procedure is read before anything else, so it can still be called below after the
    // WM_KILLFOCUS branch has removed the property.
    auto old = reinterpret_cast<WNDPROC>(GetPropW(window, PROBE_PROPERTY));
    if (message == WM_QUERY_CARET) {
        POINT point{0, 0};
        // GetCaretPos answers for the calling thread, which is why this has to run inside the
        // window's procedure and not in the program that asks.
        if (!GetCaretPos(&point)) return 0;
        MapWindowPoints(window, nullptr, &point, 1);
        // The screen position travels in one result, x in the low word and y in the high word:
        // (35, 36) gives 36 * 65536 + 35 = 2359331.
        return static_cast<LRESULT>((point.x & 0xFFFF) | (point.y << 16));
    }
    // A window that loses the focus while the probe is in place gets its own procedure back at
    // once, without waiting for the asker.
    if (message == WM_KILLFOCUS) {
        SetWindowLongW(window, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(old)));
        RemovePropW(window, PROBE_PROPERTY);
    }
    return CallWindowProcW(old, window, message, wParam, lParam);
}

// The order matters: the property is set before the procedure is swapped and removed after it is
// restored, since the probe looks up the old procedure there for each message. SendMessageW
// returns once the window's thread has answered.
LRESULT queryCaretPosition(HWND window) {
    LONG old = GetWindowLongW(window, GWL_WNDPROC);
    SetPropW(window, PROBE_PROPERTY, reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(old)));
    // The probe is given as a full address, so this needs the pointer-sized call; the old
    // procedure is a 32-bit token, for which the LONG call below is enough.
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(caretProbeProc));
    LRESULT result = SendMessageW(window, WM_QUERY_CARET, 0, 0);
    SetWindowLongW(window, GWL_WNDPROC, old);
    RemovePropW(window, PROBE_PROPERTY);
    return result;
}

TEST_F(DeviceTest, ProcedureTokensRoundTripThroughTheThirtyTwoBitSlot) {
    HWND w = TestWindows::create(nullptr);
    LONG token = GetWindowLongW(w, GWL_WNDPROC);
    EXPECT_NE(token, 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TestWindows::proc));
    // The pointer-sized form answers addresses; the 32-bit form a token that names the same procedure.
    EXPECT_EQ(SetWindowLongPtrW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW)),
              reinterpret_cast<LONG_PTR>(&TestWindows::proc));
    // The previous value comes back as a token too, here the one for DefWindowProcW, so it differs
    // from the token being put back.
    LONG defWindowToken = SetWindowLongW(w, GWL_WNDPROC, token);
    EXPECT_NE(defWindowToken, token);
    EXPECT_EQ(GetWindowLongW(w, GWL_WNDPROC), token);
    // A host address cut to 32 bits names nothing and is refused.
    auto cut = static_cast<LONG>(reinterpret_cast<LONG_PTR>(DefWindowProcW));
    EXPECT_EQ(SetWindowLongW(w, GWL_WNDPROC, cut), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The refused call has left the procedure as it was.
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TestWindows::proc));
    WCHAR text[4];
    SetWindowTextW(w, u"abc");
    // CallWindowProcW accepts a token in place of an address. Four units hold "abc" and its
    // terminator, and the answer 3 leaves the terminator out.
    EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(token)), w, WM_GETTEXT, 4,
                              reinterpret_cast<LPARAM>(text)),
              3);
    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 77);
    EXPECT_EQ(GetWindowLongW(w, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX); // the class has no extra bytes
}

TEST_F(DeviceTest, CaretProbeAnswersOnTheWindowsOwnThreadOnly) {
    HWND edit = nullptr;
    std::vector<UINT> editSaw;
    spawn([&] {
        HWND top = TestWindows::create(nullptr, u"Notes", WS_VISIBLE);
        SetWindowPos(top, nullptr, 0, 22, 240, 272, SWP_NOZORDER);
        edit = TestWindows::create(
            [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                // The probe's message, 7544, lies above WM_USER (1024), so it would be recorded
                // here if it ever reached the window's own procedure.
                if (m >= WM_USER) editSaw.push_back(m);
                return std::nullopt;
            },
            u"", WS_CHILD | WS_VISIBLE, top);
        SetWindowPos(edit, nullptr, 5, 10, 200, 100, SWP_NOZORDER);
        CreateCaret(edit, nullptr, 1, 12);
        SetCaretPos(30, 4);
        runMessageLoop();
    });
    // The spawned thread fills in edit and places the caret during this run; before it the handle
    // is still null.
    device->runUntilIdle();
    // This thread has no caret of its own.
    POINT p;
    EXPECT_FALSE(GetCaretPos(&p));
    LRESULT packed = queryCaretPosition(edit);
    // The child's offset in its parent, the parent's on the screen and the caret's in the child
    // add up: 0 + 5 + 30 and 22 + 10 + 4.
    EXPECT_EQ(LOWORD(packed), 5 + 30);
    EXPECT_EQ(HIWORD(packed), 22 + 10 + 4);
    // The window's own procedure is back and the property gone.
    EXPECT_EQ(GetPropW(edit, PROBE_PROPERTY), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TestWindows::proc));
    SendMessageW(edit, WM_USER + 5, 0, 0);
    EXPECT_EQ(editSaw, std::vector<UINT>{WM_USER + 5});
    // A window without a caret answers 0.
    HWND plain = TestWindows::create(nullptr, u"plain");
    EXPECT_EQ(queryCaretPosition(plain), 0);
}

TEST_F(DeviceTest, CaretBelongsToItsThreadAndGoesWithItsWindow) {
    HWND w = TestWindows::create(nullptr);
    POINT p{9, 9};
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_EQ(GetLastError(), ERROR_NO_CARET);
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    EXPECT_TRUE(SetCaretPos(7, 8));
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    DestroyWindow(w);
    EXPECT_FALSE(GetCaretPos(&p));
    EXPECT_FALSE(DestroyCaret());
}

// Makes a movable block with the text and its terminator. The caller owns it until
// SetClipboardData accepts it; after a refusal the caller must free it.
HANDLE textBlock(std::u16string_view text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    auto* units = static_cast<WCHAR*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

TEST_F(DeviceTest, ClipboardHoldsOneTextForWhoeverOpensIt) {
    HWND w = TestWindows::create(nullptr);
    HANDLE refused = textBlock(u"x");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, refused), nullptr); // not open: the block stays the caller's
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    LocalFree(refused);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, textBlock(u"copied text")), nullptr);
    // A block whose text does not end inside it is refused.
    HANDLE unterminated = LocalAlloc(LMEM_FIXED, 4);
    // Four bytes of 'a' make two units of 0x6161, neither of them a terminator.
    std::memset(unterminated, 'a', 4);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, unterminated), nullptr);
    LocalFree(unterminated);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(device->clipboardText(), u"copied text");

    std::u16string pasted;
    bool openedWhileHeld = true;
    spawn([&] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        pasted = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT));
        Sleep(10); // holds the clipboard open meanwhile
        CloseClipboard();
    });
    // The flag starts as true, so the check below also fails if this thread never ran.
    spawn([&] { openedWhileHeld = OpenClipboard(nullptr) != FALSE; });
    // Ten milliseconds of virtual time let the first thread's Sleep end; the second tries to open
    // the clipboard while the first still holds it.
    device->advance(10);
    EXPECT_EQ(pasted, u"copied text");
    EXPECT_FALSE(openedWhileHeld);
}

} // namespace
} // namespace ce::kernel::test
