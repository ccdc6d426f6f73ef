#pragma once

#include "tests/platform/kernel/DeviceFixture.h"

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ce::ui::test {

// The notifications a control's parent receives, one line each: "WM_COMMAND <id> <code>",
// "WM_NOTIFY <id> <code> ..." with the fields that matter for the code, "WM_DRAWITEM <id>".
class Recorder {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    void clear() { lines_.clear(); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// A failure lists the expected lines against the recorded ones, line by line.
::testing::AssertionResult sameSequence(const std::vector<std::string>& expected, const Recorder& recorder);
#define EXPECT_SEQUENCE(recorder, ...) EXPECT_TRUE(::ce::ui::test::sameSequence(__VA_ARGS__, recorder))

// A booted device with a top-level parent window in the foreground that records what its controls send
// it; `answer` may give the parent's answer to a WM_NOTIFY (0 otherwise).
class ControlTest : public kernel::test::DeviceTest {
protected:
    void SetUp() override;

    HWND create(LPCWSTR className, DWORD style, int id, int x = 0, int y = 0, int cx = 120, int cy = 60,
                LPCWSTR text = u"");
    // Presses and releases a key (with Shift and/or Control held) and lets the windows handle it.
    void press(BYTE vk, bool shift = false, bool control = false);
    void type(const std::u16string& text);
    void pump();
    nlohmann::json stateOf(HWND hwnd) const;

    HWND parent = nullptr;
    Recorder recorder;
    std::function<std::optional<LRESULT>(NMHDR*)> answer;
    // Where a WM_DRAWITEM handler draws, when a test gives one.
    std::function<void(const DRAWITEMSTRUCT&)> drawItem;
};

} // namespace ce::ui::test
