#include "DeviceFixture.h"

namespace ce::kernel::test {

std::map<HWND, Handler>& TestWindows::handlers() {
    static std::map<HWND, Handler> map;
    return map;
}

namespace {
// Every device booted in the tests has the test window class from the start, so that programs run at
// boot can use it.
const bool classAtBoot = [] {
    addBootStep(TestWindows::registerClass);
    return true;
}();
} // namespace

Handler& TestWindows::pendingHandler() {
    static Handler pending;
    return pending;
}

void TestWindows::registerClass() {
    handlers().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = CLASS;
    RegisterClassW(&wc);
}

HWND TestWindows::create(Handler handler, LPCWSTR title, DWORD style, HWND parent) {
    // The handler is known before WM_CREATE arrives: it is found by the creating thread's pending slot.
    pendingHandler() = std::move(handler);
    HWND hwnd = CreateWindowExW(0, CLASS, title, style, 0, 0, 100, 50, parent, nullptr, nullptr, nullptr);
    return hwnd;
}

LRESULT TestWindows::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = handlers().find(hwnd);
    if (it == handlers().end()) {
        if (message != WM_CREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
        it = handlers().emplace(hwnd, std::move(pendingHandler())).first;
    }
    Handler handler = it->second;
    if (handler)
        if (auto answer = handler(hwnd, message, wParam, lParam)) return *answer;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HANDLE spawn(std::function<void()> fn) {
    auto* body = new std::function<void()>(std::move(fn));
    return CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
            (*f)();
            return 0;
        },
        body, 0, nullptr);
}

void runMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace ce::kernel::test
