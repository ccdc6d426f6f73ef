#pragma once

#include <ce/types.h>

#include <optional>

namespace ce::ui {

inline constexpr int kSystemColorCount = 27;
// The colour of a COLOR_* index, nothing for an unknown index.
std::optional<COLORREF> systemColor(int index);

} // namespace ce::ui
