// Filling the pages' combo boxes: the action lists, the millisecond lists of the timeouts and the repeat
// intervals, and the edit field of an editable combo kept to whole numbers of up to four digits.
#pragma once

#include <ce/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::config {

inline constexpr int kTimeoutFirst = 80;
inline constexpr int kTimeoutStep = 20;
inline constexpr int kTimeoutCount = 26; // 80 … 580
inline constexpr int kRepeatFirst = 400;
inline constexpr int kRepeatStep = 100;
inline constexpr int kRepeatCount = 17; // 400 … 2000
inline constexpr std::u16string_view kRepeatNever = u"Never";
inline constexpr WPARAM kComboEditDigits = 4;

// The items of each list, in order: the standard values, and the stored value at the end when it is not
// one of them. A repeat interval of 0 is "Never", always the first item.
std::vector<std::u16string> timeoutItems(std::uint16_t value);
std::vector<std::u16string> repeatItems(std::uint16_t value);

// Empties the combo, adds the items in order and selects the one that shows the stored value (for an
// action, the item of that index; none when there is no such item).
void FillActionCombo(HWND combo, std::span<const std::u16string_view> items, std::uint16_t value);
void FillTimeoutCombo(HWND combo, std::uint16_t value);
void FillRepeatCombo(HWND combo, std::uint16_t value);
// Gives an editable combo's edit field ES_NUMBER and a limit of four characters.
void RestrictComboEdit(HWND combo);

} // namespace tapvane::config
