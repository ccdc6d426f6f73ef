/*
 * Turns a stored 16-bit setting into a combo's items and its selection. Action lists select by
 * index, while the millisecond lists hold decimal texts and select by searching for the value's
 * own text. That search relies on series having appended a value outside the standard steps, and
 * on both sides forming the text with decimal. Each fill empties the combo first, so it can be
 * repeated when the record changes, and it selects only after adding the items, since the
 * selection refers to them.
 */
#include "config/ComboFill.h"

#include <ce/controls.h>
#include <ce/windows.h>

#include <algorithm>

namespace tapvane::config {
namespace {

std::u16string decimal(unsigned value) {
    std::u16string text;
    // Runs at least once, so that 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return text;
}

// With the timeout constants, a value of 90 gives 80, 100 … 580 and then 90; a value of 100 is
// already among them and adds nothing.
std::vector<std::u16string> series(int first, int step, int count, std::uint16_t value) {
    std::vector<std::u16string> items;
    for (int i = 0; i < count; ++i) items.push_back(decimal(static_cast<unsigned>(first + step * i)));
    const std::u16string stored = decimal(value);
    if (std::find(items.begin(), items.end(), stored) == items.end()) items.push_back(stored);
    return items;
}

void fill(HWND combo, const std::vector<std::u16string>& items) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const auto& text : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Selects the item that reads exactly as the value: a search by prefix would show "80" for a stored 8.
void selectValue(HWND combo, std::uint16_t value) {
    const std::u16string text = decimal(value);
    const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

} // namespace

std::vector<std::u16string> timeoutItems(std::uint16_t value) {
    return series(kTimeoutFirst, kTimeoutStep, kTimeoutCount, value);
}

std::vector<std::u16string> repeatItems(std::uint16_t value) {
    std::vector<std::u16string> items{std::u16string(kRepeatNever)};
    // "Never" stands for 0, so 0 adds no item of its own.
    const auto standard = series(kRepeatFirst, kRepeatStep, kRepeatCount, value == 0 ? kRepeatFirst : value);
    items.insert(items.end(), standard.begin(), standard.end());
    return items;
}

void FillActionCombo(HWND combo, std::span<const std::u16string_view> items, std::uint16_t value) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (auto item : items) {
        // A view need not end in a zero, which CB_ADDSTRING expects.
        const std::u16string text(item);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // An index past the items leaves the combo without a selection; the stored value stays.
    SendMessageW(combo, CB_SETCURSEL, value < items.size() ? value : static_cast<WPARAM>(-1), 0);
}

void FillTimeoutCombo(HWND combo, std::uint16_t value) {
    fill(combo, timeoutItems(value));
    selectValue(combo, value);
    RestrictComboEdit(combo);
}

void FillRepeatCombo(HWND combo, std::uint16_t value) {
    fill(combo, repeatItems(value));
    // The list has no "0" to search for; "Never" is selected by its index.
    if (value == 0) SendMessageW(combo, CB_SETCURSEL, 0, 0);
    else selectValue(combo, value);
    RestrictComboEdit(combo);
}

void RestrictComboEdit(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return;
    HWND edit = info.hwndItem;
    if (edit == nullptr) return;
    SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
    // The limit applies to typing only: a stored 12000 put there by the selection still shows
    // whole.
    SendMessageW(edit, EM_LIMITTEXT, kComboEditDigits, 0);
}

} // namespace tapvane::config
