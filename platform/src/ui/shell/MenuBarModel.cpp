/*
 * Holds a softkey bar's buttons as plain data and answers toolbar-style queries and edits on them.
 * fromTemplate fills the list, and the window code then reads and changes it through TBBUTTON and
 * TBBUTTONINFOW structures. Both button-info calls go through resolve, which checks the
 * structure's size and turns a command or an index into a position. Nothing here locks or
 * repaints.
 */
#include "ui/shell/MenuBarModel.h"

#include "ui/shell/ResourceTable.h"

#include <algorithm>

namespace ce::shell {

MenuBarModel MenuBarModel::fromTemplate(const MenuBarTemplate& bar, HINSTANCE strings) {
    MenuBarModel model;
    model.resourceId = bar.id;
    for (const MenuBarButtonTemplate& t : bar.buttons) {
        MenuBarButton button;
        button.idCommand = t.idCommand;
        if (t.stringId != 0) {
            // A string id missing from the table leaves the text empty; the template's own text is
            // used only when the id is 0.
            if (auto text = findString(strings, t.stringId)) button.text = std::u16string(*text);
        } else {
            button.text = std::u16string(t.text);
        }
        button.fsState = t.fsState;
        button.fsStyle = t.fsStyle;
        button.submenu = t.submenu;
        model.buttons.push_back(std::move(button));
    }
    return model;
}

// With duplicate commands the first button wins; -1 means none has it.
int MenuBarModel::indexOfCommand(int idCommand) const {
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [idCommand](const MenuBarButton& b) { return b.idCommand == idCommand; });
    return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

bool MenuBarModel::getButton(std::size_t index, TBBUTTON& out) const {
    if (index >= buttons.size()) return false;
    const MenuBarButton& b = buttons[index];
    out = TBBUTTON{};
    out.iBitmap = b.image;
    out.idCommand = b.idCommand;
    out.fsState = b.fsState;
    out.fsStyle = b.fsStyle;
    out.dwData = b.lParam;
    // The string pointer borrows the model's own buffer, so it is good only until that button's
    // text changes or the button list is altered or destroyed.
    out.iString = reinterpret_cast<INT_PTR>(b.text.c_str());
    return true;
}

int MenuBarModel::resolve(WPARAM which, const TBBUTTONINFOW& info) const {
    if (info.cbSize != TBBUTTONINFO_DEVICE_SIZE && info.cbSize != sizeof(TBBUTTONINFOW)) return -1;
    // An index is checked against the list here, so callers may use any non-negative result
    // directly.
    if (info.dwMask & TBIF_BYINDEX) return which < buttons.size() ? static_cast<int>(which) : -1;
    return indexOfCommand(static_cast<int>(which));
}

int MenuBarModel::setButtonInfo(WPARAM which, const TBBUTTONINFOW& info) {
    const int index = resolve(which, info);
    if (index < 0) return -1;
    MenuBarButton& b = buttons[static_cast<std::size_t>(index)];
    if ((info.dwMask & TBIF_TEXT) && info.pszText) b.text = info.pszText;
    if (info.dwMask & TBIF_STATE) b.fsState = info.fsState;
    if (info.dwMask & TBIF_STYLE) b.fsStyle = info.fsStyle;
    // Later lookups by command must use the new id, while the returned index stays the same.
    if (info.dwMask & TBIF_COMMAND) b.idCommand = info.idCommand;
    if (info.dwMask & TBIF_IMAGE) b.image = info.iImage;
    if (info.dwMask & TBIF_LPARAM) b.lParam = info.lParam;
    return index;
}

int MenuBarModel::getButtonInfo(WPARAM which, TBBUTTONINFOW& info) const {
    const int index = resolve(which, info);
    if (index < 0) return -1;
    const MenuBarButton& b = buttons[static_cast<std::size_t>(index)];
    if ((info.dwMask & TBIF_TEXT) && info.pszText && info.cchText > 0) {
        // One unit is kept for the terminator: with cchText 5, "Options" is copied as "Opti".
        const auto count = std::min<std::size_t>(b.text.size(), static_cast<std::size_t>(info.cchText - 1));
        std::copy_n(b.text.data(), count, info.pszText);
        info.pszText[count] = 0;
    }
    if (info.dwMask & TBIF_STATE) info.fsState = b.fsState;
    if (info.dwMask & TBIF_STYLE) info.fsStyle = b.fsStyle;
    if (info.dwMask & TBIF_COMMAND) info.idCommand = b.idCommand;
    if (info.dwMask & TBIF_IMAGE) info.iImage = b.image;
    if (info.dwMask & TBIF_LPARAM) info.lParam = b.lParam;
    return index;
}

bool MenuBarModel::enableButton(int idCommand, bool enable) {
    const int index = indexOfCommand(idCommand);
    if (index < 0) return false;
    BYTE& state = buttons[static_cast<std::size_t>(index)].fsState;
    // Only the enabled bit changes; the other state bits survive.
    state = enable ? static_cast<BYTE>(state | TBSTATE_ENABLED) : static_cast<BYTE>(state & ~TBSTATE_ENABLED);
    return true;
}

} // namespace ce::shell
