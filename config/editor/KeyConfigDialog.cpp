#include "config/editor/KeyConfigDialog.h"

#include "config/editor/CaptureWindow.h"
#include "config/editor/ControlSubclass.h"
#include "config/editor/DialogSupport.h"
#include "config/editor/EditorResources.h"
#include "config/editor/GetKeyCodeDialog.h"
#include "config/editor/KeyConfigFields.h"
#include "config/editor/KeyNames.h"
#include "config/editor/PredefinedCodes.h"

#include <ce/controls.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/windows.h>

namespace tapvane::editor {
namespace {

// The types as the plain numbers that the entry stores, for comparing and assigning without casts.
constexpr auto kVKey = static_cast<std::uint8_t>(CodeType::VKey);
constexpr auto kChar = static_cast<std::uint8_t>(CodeType::Char);

// Every control stays where the template puts it.
constexpr vela::AnchorEntry kAnchors[] = {{vela::ANCHOR_END, 0, 0, 0}};
constexpr vela::ResizeEntry kResize[] = {{vela::RESIZE_MARKER, vela::RESIZE_END}};

} // namespace

KeyConfigDialog::KeyConfigDialog(HINSTANCE instance, KeyEntry& entry, CommandSender& service)
    : FullScreenDialog(instance, IDD_KEY_CONFIG), entry_(entry), service_(service) {}

std::optional<LRESULT> KeyConfigDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog();
    case WM_COMMAND:
        if (!onCommand(LOWORD(wParam), HIWORD(wParam))) return std::nullopt;
        return 0;
    case WM_INITMENUPOPUP:
        // Only the "Menu" softkey's own popup; its submenus (Predefined Codes) are left as they are.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != IDR_KEY_CONFIG_MENUBAR) return std::nullopt;
        onInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    // Key events while no capture runs go on to the service's normal processing.
    case WM_COPYDATA:
        return 0;
    case WM_DESTROY:
        onDestroy();
        return 0;
    default:
        return std::nullopt;
    }
}

LRESULT KeyConfigDialog::onInitDialog() {
    // 1.
    createSoftkeyBar(hwnd(), instance(), IDR_KEY_CONFIG_MENUBAR);
    InitFullScreen(kAnchors, kResize);
    // 2.
    previousCaptureWindow_ = setCaptureWindow(service_, hwnd());
    // Has to come after InitFullScreen, which is what sets the frame style.
    removeModalFrame(hwnd());
    // 3.
    if (entry_.keyType != kVKey) {
        // Any type other than VKey is turned into Char, so the code below has only two cases to
        // tell apart. Only a virtual key can be faked, hence the disabled box.
        entry_.keyType = kChar;
        EnableWindow(GetDlgItem(hwnd(), IDC_FAKE), FALSE);
    }
    fillTypeList(IDC_KEY_TYPE, keyType());
    // 4, 5.
    setCodeText(GetDlgItem(hwnd(), IDC_CODE_EDIT), entry_.vk, keyType(), true, entry_.shifted != 0);
    // From here on, characters typed into the key code field pass keyCodeProc before the edit
    // control sees them.
    subclassControl(GetDlgItem(hwnd(), IDC_CODE_EDIT), &keyCodeProc, this);
    // 6, 7.
    if (entry_.fakeFlag != 0)
        SendMessageW(GetDlgItem(hwnd(), IDC_FAKE), BM_SETCHECK, BST_CHECKED, 0);
    else
        EnableWindow(GetDlgItem(hwnd(), IDC_FAKE_CODE), FALSE);
    // Filled in even while the field is disabled, so that the stored code is there as soon as the
    // box is ticked.
    setCodeText(GetDlgItem(hwnd(), IDC_FAKE_CODE), entry_.fakeCode, CodeType::VKey);
    // 8, 9.
    const struct {
        // The code is held by reference, so correcting its type in the loop changes the entry
        // itself.
        int typeList, codeField;
        KeyCode& code;
    } codes[] = {{IDC_SHIFT_TYPE, IDC_SHIFT_CODE, entry_.shiftCode},
                 {IDC_OPTION_TYPE, IDC_OPTION_CODE, entry_.optionCode}};
    for (const auto& c : codes) {
        if (c.code.type != kVKey) c.code.type = kChar;
        fillTypeList(c.typeList, static_cast<CodeType>(c.code.type));
        setCodeText(GetDlgItem(hwnd(), c.codeField), c.code.code, static_cast<CodeType>(c.code.type));
    }
    // 10.
    setFieldText(GetDlgItem(hwnd(), IDC_COMMENT), entry_.comment);
    setFieldText(GetDlgItem(hwnd(), IDC_STRING), entry_.string);
    return TRUE;
}

// Adds the names in the order of kCodeTypeNames, which has to agree with indexOfCodeType for the
// right one to be selected. Each name is copied into a string because a string_view need not end
// in a null character, which CB_ADDSTRING relies on.
void KeyConfigDialog::fillTypeList(int typeList, CodeType type) {
    HWND list = GetDlgItem(hwnd(), typeList);
    for (std::u16string_view name : kCodeTypeNames)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::u16string(name).c_str()));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(indexOfCodeType(type)), 0);
}

// Answers whether the command was one of the dialog's own. Notifications of a known control that
// need no action count as handled too.
bool KeyConfigDialog::onCommand(WORD id, WORD code) {
    // A type is taken over when the choice is finished, not at each step through the list. A
    // cancelled choice is looked at as well; the handlers do nothing if the type is still the
    // same.
    const bool endOfSelection = code == CBN_SELENDOK || code == CBN_SELENDCANCEL;
    switch (id) {
    case IDOK:
    case vela::IDM_SHELL_DONE:
        onOk();
        return true;
    case IDC_KEY_TYPE:
        if (endOfSelection) onKeyTypeChanged();
        return true;
    case IDC_SHIFT_TYPE:
        if (endOfSelection) onCodeTypeChanged(IDC_SHIFT_TYPE, IDC_SHIFT_CODE, entry_.shiftCode);
        return true;
    case IDC_OPTION_TYPE:
        if (endOfSelection) onCodeTypeChanged(IDC_OPTION_TYPE, IDC_OPTION_CODE, entry_.optionCode);
        return true;
    case IDC_FAKE:
        if (code == BN_CLICKED) onFakeClicked();
        return true;
    case IDM_KEY_CONFIG_GET_KEY_CODE:
        getKeyCodeIntoFocusedField(instance(), service_);
        return true;
    default:
        // Checked last, since these ids form a group that isPredefinedCodeCommand recognises. The
        // code goes into the field that has the focus.
        if (!isPredefinedCodeCommand(id)) return false;
        insertPredefinedCode(predefinedCodes_, id, GetFocus());
        return true;
    }
}

void KeyConfigDialog::onKeyTypeChanged() {
    // 1.
    const auto type = static_cast<std::uint8_t>(codeTypeOfIndex(
        static_cast<int>(SendMessageW(GetDlgItem(hwnd(), IDC_KEY_TYPE), CB_GETCURSEL, 0, 0))));
    // Needed for more than speed: with Char chosen again, the code below would read the already
    // cleared box and overwrite the remembered fakeFlag with 0.
    if (type == entry_.keyType) return;
    // 2. Digits typed but not yet confirmed give way to the key's code.
    entry_.keyType = type;
    setCodeText(GetDlgItem(hwnd(), IDC_CODE_EDIT), entry_.vk, keyType(), true, entry_.shifted != 0);
    // 3, 4. A fake setting survives a trip through Char and back.
    HWND box = GetDlgItem(hwnd(), IDC_FAKE);
    // Disabling the box does not alter its tick, so the state can still be read below.
    EnableWindow(box, type == kVKey ? TRUE : FALSE);
    if (type == kVKey) {
        SendMessageW(box, BM_SETCHECK, entry_.fakeFlag != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    } else {
        // The tick is saved before it is cleared. With the box ticked, changing to Char stores 1
        // and clears the box; changing back to VKey finds the 1 and ticks it again.
        entry_.fakeFlag = fakeChecked() ? 1 : 0;
        SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // 5.
    EnableWindow(GetDlgItem(hwnd(), IDC_FAKE_CODE), fakeChecked() ? TRUE : FALSE);
}

// Shared by the Shift and Option codes. A new type empties the field, because text entered for one
// type does not fit the other; choosing the same type again keeps the text. Only the type is
// stored here, and the code itself follows in onOk.
void KeyConfigDialog::onCodeTypeChanged(int typeList, int codeField, KeyCode& code) {
    const auto type = static_cast<std::uint16_t>(
        codeTypeOfIndex(static_cast<int>(SendMessageW(GetDlgItem(hwnd(), typeList), CB_GETCURSEL, 0, 0))));
    if (type == code.type) return;
    code.type = type;
    setFieldText(GetDlgItem(hwnd(), codeField), u"");
}

// The box toggles itself before it reports the click, so fakeChecked already gives the new state.
void KeyConfigDialog::onFakeClicked() {
    EnableWindow(GetDlgItem(hwnd(), IDC_FAKE_CODE), fakeChecked() ? TRUE : FALSE);
}

bool KeyConfigDialog::fakeChecked() const {
    return SendMessageW(GetDlgItem(hwnd(), IDC_FAKE), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void KeyConfigDialog::onInitMenuPopup(HMENU popup) {
    // Codes can be captured or picked only into a field that takes a virtual-key code.
    HWND focus = GetFocus();
    // The first three fields depend on the type currently stored in the entry, which the type
    // handlers keep up to date. The fake code has no type list and is always a virtual-key code.
    const bool takesKeyCode =
        (focus == GetDlgItem(hwnd(), IDC_CODE_EDIT) && entry_.keyType == kVKey) ||
        (focus == GetDlgItem(hwnd(), IDC_SHIFT_CODE) && entry_.shiftCode.type == kVKey) ||
        (focus == GetDlgItem(hwnd(), IDC_OPTION_CODE) && entry_.optionCode.type == kVKey) ||
        focus == GetDlgItem(hwnd(), IDC_FAKE_CODE);
    const UINT enable = MF_BYPOSITION | (takesKeyCode ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(popup, kKeyConfigGetKeyCodePosition, enable);
    EnableMenuItem(popup, kKeyConfigPredefinedCodesPosition, enable);
    predefinedCodes_ = GetSubMenu(popup, kKeyConfigPredefinedCodesPosition);
}

// Collects the texts and the tick for acceptKeyConfig. The types are not among the fields because
// entry_ already holds them. The dialog then closes with IDOK, whatever the fields contain.
void KeyConfigDialog::onOk() {
    KeyConfigFields fields;
    fields.keyCode = fieldText(GetDlgItem(hwnd(), IDC_CODE_EDIT));
    fields.fake = fakeChecked();
    fields.fakeCode = fieldText(GetDlgItem(hwnd(), IDC_FAKE_CODE));
    fields.shiftCode = fieldText(GetDlgItem(hwnd(), IDC_SHIFT_CODE));
    fields.optionCode = fieldText(GetDlgItem(hwnd(), IDC_OPTION_CODE));
    fields.string = fieldText(GetDlgItem(hwnd(), IDC_STRING));
    fields.comment = fieldText(GetDlgItem(hwnd(), IDC_COMMENT));
    acceptKeyConfig(entry_, fields);
    EndDialog(hwnd(), IDOK);
}

void KeyConfigDialog::onDestroy() {
    // Runs however the dialog ends, so the service is not left with the handle of a destroyed
    // window. A key capture started from here has by then put this dialog back in the same way, so
    // the registrations unwind in reverse order.
    setCaptureWindow(service_, previousCaptureWindow_);
}

// In Char mode the field shows a single character, and a new one replaces it: with "a" in the
// field, typing b gives "b", not "ab", provided charToKey knows a key for it. The key and its
// Shift state go straight into entry_. True means the character has been dealt with.
bool KeyConfigDialog::filterKeyCodeChar(char16_t ch) {
    if (entry_.keyType != kChar) return false;
    const CharKey key = charToKey(ch);
    // Without a key for the character the entry stays unchanged and the edit control processes the
    // character itself.
    if (key.vk == 0) return false;
    setFieldText(GetDlgItem(hwnd(), IDC_CODE_EDIT), std::u16string(1, ch));
    entry_.vk = key.vk;
    entry_.shifted = key.needsShift ? 1 : 0;
    return true;
}

LRESULT KeyConfigDialog::keyCodeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<KeyConfigDialog*>(subclassData(hwnd));
    // Returning 0 keeps an accepted character from the edit control, which would otherwise insert
    // it a second time.
    if (self != nullptr && message == WM_CHAR && self->filterKeyCodeChar(static_cast<char16_t>(wParam)))
        return 0;
    return callPreviousProc(hwnd, message, wParam, lParam);
}

} // namespace tapvane::editor
