/*
 * Builds the service's menu resource as constant data from the inside out: item arrays, the pop-up
 * templates made from them, the top-level items pointing at those pop-ups, and the resource table
 * handed to callers. Each level uses the one declared before it, so the declarations must keep
 * this order.
 */
#include "service/host/ServiceResources.h"

#include "service/actionmenu/MenuCommands.h"

#include <ce/menus.h>

#include <array>

namespace tapvane::service {
namespace {

using ce::MenuItemTemplate;
using ce::MenuTemplate;

constexpr MenuItemTemplate kSeparator{MF_SEPARATOR, 0, u""};

// Pop-up 0: where the focus window has a caret and selection is on.
constexpr std::array kFullItems{
    MenuItemTemplate{MF_STRING, IDM_COPY, u"Copy"},
    MenuItemTemplate{MF_STRING, IDM_PASTE, u"Paste"},
    MenuItemTemplate{MF_STRING, IDM_CUT, u"Cut"},
    MenuItemTemplate{MF_STRING, IDM_DELETE, u"Delete"},
    MenuItemTemplate{MF_STRING, IDM_SELECT_ALL, u"Select All"},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDM_UNDO, u"Undo"},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDM_FAST_MOVING_MODE, u"Fast Moving Mode"},
    MenuItemTemplate{MF_STRING, IDM_LETTER_MODE, u"Letter Mode"},
    MenuItemTemplate{MF_STRING, IDM_WORD_MODE, u"Word Mode"},
};

// Pop-up 1: the editing commands only.
constexpr std::array kShortItems{
    MenuItemTemplate{MF_STRING, IDM_COPY, u"Copy"},
    MenuItemTemplate{MF_STRING, IDM_PASTE, u"Paste"},
    MenuItemTemplate{MF_STRING, IDM_CUT, u"Cut"},
    MenuItemTemplate{MF_STRING, IDM_DELETE, u"Delete"},
    MenuItemTemplate{MF_STRING, IDM_SELECT_ALL, u"Select All"},
    kSeparator,
    MenuItemTemplate{MF_STRING, IDM_UNDO, u"Undo"},
};

constexpr MenuTemplate kFullPopupMenu{0, kFullItems};
constexpr MenuTemplate kShortPopupMenu{0, kShortItems};

// Both entries have id 0, so position tells them apart: index 0 is Full, index 1 is Short.
constexpr std::array kActionMenuItems{
    MenuItemTemplate{MF_POPUP, 0, u"Full", &kFullPopupMenu},
    MenuItemTemplate{MF_POPUP, 0, u"Short", &kShortPopupMenu},
};
// Compares the constants only; reordering the array above means changing the constants and this
// check with it.
static_assert(kFullPopup == 0 && kShortPopup == 1,
              "the pop-ups stand in the order the action menu takes them");

constexpr std::array kMenus{MenuTemplate{kActionMenuResource, kActionMenuItems}};

constexpr ce::ModuleResources kResources{{}, kMenus, {}, {}, {}};

} // namespace

// The reference is to a constant with static storage, so it stays valid for the program's whole
// life.
const ce::ModuleResources& serviceResources() {
    return kResources;
}

} // namespace tapvane::service
