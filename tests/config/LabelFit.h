// Whether a control's text shows whole on the device: the lines its describer reports, as the device
// laid them out in the system font, against the room the control leaves for text.
#pragma once

#include "ui/gdi/DeviceGeometry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace tapvane::config::testing {

// The pixels a control's text may use from its left edge: its width, less a drop-down list's arrows.
inline long textRoom(const nlohmann::json& control) {
    const nlohmann::json r = control.value("rect", nlohmann::json{0, 0, 0, 0});
    long width = r[2].get<long>() - r[0].get<long>();
    if (control.value("class", "") == "COMBOBOX") width -= ce::ui::kComboTextInset + ce::ui::kComboArrowsWidth;
    return width;
}

// Expects the control to show `text` on one line that starts and ends inside it.
inline void expectOneLineInside(const nlohmann::json& control, const std::string& text) {
    const nlohmann::json lines = control.value("state", nlohmann::json::object()).value("lines", nlohmann::json::array());
    ASSERT_EQ(lines.size(), 1u) << '"' << text << "\" is laid out as " << lines.dump();
    EXPECT_EQ(lines[0]["text"], text);
    EXPECT_GE(lines[0]["x"].get<long>(), 0) << text;
    EXPECT_LE(lines[0]["x"].get<long>() + lines[0]["width"].get<long>(), textRoom(control))
        << '"' << text << "\" passes the right edge of its " << control["rect"].dump();
}

} // namespace tapvane::config::testing
