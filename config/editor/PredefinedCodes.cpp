#include "config/editor/PredefinedCodes.h"

#include "config/editor/KeyNames.h"

#include <ce/menus.h>

namespace tapvane::editor {
namespace {

constexpr int kItemTextLength = 260;

} // namespace

std::u16string predefinedCodeText(std::u16string_view itemText) {
    const std::size_t open = itemText.rfind(u'(');
    if (open == std::u16string_view::npos) return {};
    std::u16string_view code = itemText.substr(open + 1);
    // The closing parenthesis is the text's final character; a "(" at the very end leaves nothing.
    if (!code.empty()) code.remove_suffix(1);
    return std::u16string(code);
}

void insertPredefinedCode(HMENU popup, UINT commandId, HWND target) {
    std::array<char16_t, kItemTextLength + 1> text{};
    const int length =
        GetMenuStringW(popup, commandId, text.data(), static_cast<int>(text.size()), MF_BYCOMMAND);
    setFieldText(target, predefinedCodeText(std::u16string_view(text.data(), length > 0 ? length : 0)));
}

} // namespace tapvane::editor
