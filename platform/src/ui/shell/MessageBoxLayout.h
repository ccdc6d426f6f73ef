#pragma once

#include <ce/types.h>

#include <optional>
#include <string_view>
#include <vector>

namespace ce::shell {

enum class MessageBoxIcon { None, Error, Question, Warning, Information };

// What a message box of a given MB_* type shows and how its keys answer: the buttons in order (the first
// on the left softkey, the second on the right one, a third reached with Up and Down), the one Action
// presses at first, and what Back answers (nothing for a box without a way to cancel).
struct MessageBoxLayout {
    std::vector<int> buttons;
    std::size_t defaultIndex = 0;
    std::optional<int> backResult;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

MessageBoxLayout layoutMessageBox(UINT type);
std::u16string_view messageBoxButtonText(int id);
std::string_view messageBoxIconName(MessageBoxIcon icon);

} // namespace ce::shell
