/*
 * Offers installed, running and browsed-for programs in a tree of three groups and returns the
 * chosen ones as name and path. Each group pairs its tree items with an array of paths: an item's
 * lParam is its path's index, so the two are filled and emptied together. WM_INITDIALOG creates
 * the groups and fills the first two, Refresh rebuilds those, and Browse adds to the third. Select
 * reads the selection or the check marks, appends the entries to the caller's array and ends the
 * dialog with their number.
 */
#include "pickers/ProgramsDialog.h"

#include "pickers/Exports.h"
#include "pickers/FolderPaths.h"
#include "pickers/ShortcutTargets.h"
#include "ui/AllKeysSubclass.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/locale.h>
#include <ce/menubar.h>
#include <ce/modules.h>
#include <ce/msgbox.h>
#include <ce/pointer32.h>
#include <ce/shellfolders.h>
#include <ce/shellicons.h>
#include <ce/windows.h>

#include <array>

namespace vela {
namespace {

constexpr std::array<AnchorEntry, 1> kAnchorMap{{{ANCHOR_END, 0, 0, 0}}};
constexpr std::array<ResizeEntry, 4> kResizeMap{{
    {IDC_PROGRAM_TREE, RESIZE_SIZE_X | RESIZE_SIZE_Y},
    {IDC_REFRESH, RESIZE_MOVE_Y},
    {IDC_BROWSE, RESIZE_MOVE_X | RESIZE_MOVE_Y},
    {RESIZE_MARKER, RESIZE_END},
}};

constexpr char16_t kBrowseFilter[] = u"*.exe";
// A checked item's state image.
constexpr UINT kCheckedState = INDEXTOSTATEIMAGEMASK(2);

// Shared by every scan of the Start Menu; the library serves one thread at a time.
SHFILEINFOW scanInfo;

// Linear search that ignores case, so \Windows\Calc.exe and \windows\calc.exe count as one
// program.
bool holds(const StringArray& paths, std::u16string_view path) {
    for (std::int32_t i = 0; i < paths.count; ++i)
        if (SamePath(paths.view(i), path)) return true;
    return false;
}

HTREEITEM nextItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The icon of a path in the system small image list, 0 when it has none.
int smallIcon(const std::u16string& path, SHFILEINFOW& info) {
    // Cleared first, because the Start Menu scan passes the same record for each file and a failed
    // call could otherwise report the previous file's icon.
    info.iIcon = 0;
    SHGetFileInfo(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    return info.iIcon;
}

} // namespace

ProgramsDialog::ProgramsDialog(std::int32_t multiSelect, StringArray& result)
    : PickerDialog(IDD_PROGRAMS), multiSelect_(multiSelect), result_(result) {}

HWND ProgramsDialog::tree() const { return item(IDC_PROGRAM_TREE); }

std::optional<LRESULT> ProgramsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND: return OnCommand(LOWORD(wParam));
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default: return std::nullopt;
    }
}

// The order counts. The check-box style goes on the tree before any item does, the groups must
// exist before programs are inserted under them, and a group is expanded after it is filled, since
// an empty one has nothing to open.
LRESULT ProgramsDialog::OnInitDialog() {
    // 1. and 2.
    CreateMenuBar(SHCMBF_HIDESIPBUTTON);
    InitPicker(kAnchorMap, kResizeMap);
    // 3. Check boxes for the check-box mode.
    if (multiSelect_ != 0)
        SetWindowLongW(tree(), GWL_STYLE, GetWindowLongW(tree(), GWL_STYLE) | static_cast<LONG>(TVS_CHECKBOXES));
    // 4. The system's small icons; the groups show the root folder's.
    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the return value is the system image list itself, while info.iIcon
    // receives the root folder's index in it. The list belongs to the system and must not be
    // destroyed here.
    const auto images = SHGetFileInfo(u"\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    SendMessageW(tree(), TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(images));
    // 5. The three groups; the first two filled and open.
    installed_.item = AddGroup(u"Installed Programs", info.iIcon);
    running_.item = AddGroup(u"Running Programs", info.iIcon);
    other_.item = AddGroup(u"Other Programs", info.iIcon);
    FillInstalledPrograms();
    SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(installed_.item));
    FillRunningPrograms();
    SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(running_.item));
    // 6.
    // At the ends of the tree Up and Down go on to the buttons, which keys alone reach no other way.
    AllKeysSubclass::Attach(tree(), AllKeysSubclass::Mode::ListEndsToDialog);
    return TRUE;
}

std::optional<LRESULT> ProgramsDialog::OnCommand(WORD id) {
    switch (id) {
    case IDOK:
    case IDM_SELECT: Select(); return 0;
    // Select ends the dialog with 1 or more, so 0 tells the caller that nothing was chosen.
    case IDCANCEL: EndDialog(hwnd(), 0); return 0;
    case IDC_REFRESH: Refresh(); return 0;
    case IDC_BROWSE: Browse(); return 0;
    default: return std::nullopt;
    }
}

LRESULT ProgramsDialog::OnNotify(const NMHDR& header) {
    if (header.idFrom != static_cast<UINT_PTR>(IDC_PROGRAM_TREE)) return 0;
    // Back takes the same path as the Cancel softkey. Posting lets the tree finish with the key
    // before the dialog ends.
    if (IsBackKeyNotification(header)) {
        PostMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    switch (header.code) {
    case NM_DBLCLK:
    case NM_RETURN:
        // In the check-box mode the action key does not choose: Select does.
        if (multiSelect_ == 0) SendMessageW(hwnd(), WM_COMMAND, IDOK, 0);
        return 1;
    // Masking with TVE_TOGGLE (3) leaves the basic action: TVE_COLLAPSE (1), even combined with
    // TVE_COLLAPSERESET, answers 1 and is stopped, while TVE_EXPAND (2) answers 0 and goes ahead.
    case TVN_ITEMEXPANDINGW:
        // Nothing collapses: the groups stay open once opened.
        return (reinterpret_cast<const NMTREEVIEWW&>(header).action & TVE_TOGGLE) == TVE_COLLAPSE ? 1 : 0;
    case kAnsweredNotification: return 1;
    default: return 0;
    }
}

HTREEITEM ProgramsDialog::AddGroup(const char16_t* text, int image) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.cChildren = 1;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The new path's index is the array's count before the append: with three paths stored, the item
// gets lParam 3 and the path lands at index 3. The append comes first, so a failed one leaves no
// item without a path. TVI_SORT orders items by name, so their position in the tree can't serve as
// the index.
void ProgramsDialog::AddProgramItem(Group& group, std::u16string_view name, const String& path, int image) {
    const std::u16string text(name);
    TVINSERTSTRUCTW insert{};
    insert.hParent = group.item;
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.lParam = group.paths.count;
    if (!group.paths.append(path)) return;
    SendMessageW(tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
}

// Asks for the first child anew each time, because a deleted item's handle can't lead to its
// sibling. The paths must go as well: left behind, they would make holds reject the same programs
// on the next fill.
void ProgramsDialog::EmptyGroup(Group& group) {
    for (HTREEITEM child = nextItem(tree(), group.item, TVGN_CHILD); child != nullptr;
         child = nextItem(tree(), group.item, TVGN_CHILD))
        SendMessageW(tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    group.paths.removeAll();
}

void ProgramsDialog::FillInstalledPrograms() {
    // 1. and 2.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    EmptyGroup(installed_);
    // 3. and 4. Every shortcut at any depth of the Start Menu.
    char16_t folder[MAX_PATH] = {};
    // If the Start Menu can't be located, the group stays empty.
    if (SHGetSpecialFolderPath(hwnd(), folder, CSIDL_STARTMENU, FALSE)) {
        String path(folder);
        NormalizeFolderPath(path);
        ScanShortcutFolder(path.toU16());
    }
    // 5.
    SetCursor(nullptr);
}

// Walks the folder depth first. The path must end with a backslash, since names are appended to it
// directly; the recursive call adds one for each sub-folder. A folder that can't be searched is
// passed over and the scan goes on.
void ProgramsDialog::ScanShortcutFolder(const std::u16string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + u"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::u16string name = found.cFileName;
        // 1. Sub-folders, flat into the same group.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ScanShortcutFolder(folder + name + u"\\");
            continue;
        }
        // 2. Shortcuts and programs; the rest is skipped.
        const std::u16string extension(ExtensionOf(name));
        if (extension.empty()) continue;
        String program;
        std::u16string display;
        int icon = 0;
        if (lstrcmpiW(extension.c_str(), u".lnk") == 0) {
            // A shortcut is stored by its target's path but shown with its own name and icon:
            // Notes.lnk appears as Notes, 9 characters less the 4 of .lnk. One that yields no
            // target is left out.
            program = ResolveShortcut(folder + name);
            if (program.isEmpty()) continue;
            icon = smallIcon(folder + name, scanInfo);
            display = name.substr(0, name.size() - extension.size());
        } else if (lstrcmpiW(extension.c_str(), u".exe") == 0) {
            program = folder + name;
            icon = smallIcon(folder + name, scanInfo);
            display = name;
        } else {
            continue;
        }
        // 3. and 4. The first shortcut to a program names it.
        if (!holds(installed_.paths, program.view())) AddProgramItem(installed_, display, program, icon == 0 ? -1 : icon);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void ProgramsDialog::FillRunningPrograms() {
    // 1.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    EmptyGroup(running_);
    // 2. and 3. Each program with a visible top-level window, once.
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window != nullptr;
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (!IsWindowVisible(window)) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == 0) continue;
        char16_t path[MAX_PATH] = {};
        // The device accepts a process id in place of the module handle and gives the path of that
        // process's program. If it gives none, the window is passed over.
        if (GetModuleFileNameW(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(process)), path, MAX_PATH) == 0)
            continue;
        if (holds(running_.paths, path)) continue;
        SHFILEINFOW info{};
        const int icon = smallIcon(path, info);
        AddProgramItem(running_, FileNamePart(path), String(path), icon == 0 ? -1 : icon);
    }
    // 4.
    SetCursor(nullptr);
}

void ProgramsDialog::Browse() {
    // 1. The open-file dialog over the whole device, programs only, through the library's own export.
    StringArray chosen;
    ce::Ptr32 filter(kBrowseFilter);
    // No initial folder means the root. The request carries the filter's token, not its text, so
    // filter stays in scope during the call.
    FilePickRequest request{kFilePickRequestSize, 0, 0, 0, 0, filter.value(), 0};
    const int picked = PickFiles(&request, &chosen);
    // 2. Each new path under "Other Programs".
    for (std::int32_t i = 0; i < std::min<std::int32_t>(picked, chosen.count); ++i) {
        const String path = chosen.at(i);
        if (holds(other_.paths, path.view())) continue;
        SHFILEINFOW info{};
        info.iIcon = -1;
        // Success is judged by the return value here, so an icon index of 0 is kept, whereas the
        // other two groups turn 0 into -1.
        const int icon = SHGetFileInfo(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) != 0
                             ? info.iIcon
                             : -1;
        AddProgramItem(other_, FileNamePart(path.view()), path, icon);
    }
    // 3.
    if (picked > 0) SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(other_.item));
}

// Programs added through Browse survive. In the two rebuilt groups the items are new, so their
// check marks are gone.
void ProgramsDialog::Refresh() {
    FillInstalledPrograms();
    FillRunningPrograms();
}

ProgramsDialog::Group* ProgramsDialog::GroupOf(HTREEITEM item) {
    for (Group* group : {&installed_, &running_, &other_})
        if (group->item == item) return group;
    return nullptr;
}

// An entry is one string with a NUL inside: Calculator, NUL and \Windows\calc.exe make 10 + 1 + 17
// = 28 characters, so a reader has to look past the first NUL to find the path.
bool ProgramsDialog::AppendEntry(HTREEITEM item, const Group& group, LPARAM index) {
    if (index < 0 || index >= group.paths.count) return false;
    std::u16string entry = TreeItemText(tree(), item).toU16();
    entry.push_back(u'\0');
    entry.append(group.paths.view(static_cast<std::int32_t>(index)));
    return result_.append(String(entry));
}

void ProgramsDialog::Select() {
    if (multiSelect_ != 0) {
        // Every checked program, group by group in tree order.
        LRESULT counted = 0;
        // Only the groups' children are visited, so a check mark on a group itself counts for
        // nothing. With no program checked the dialog stays open.
        for (Group* group : {&installed_, &running_, &other_}) {
            for (HTREEITEM child = nextItem(tree(), group->item, TVGN_CHILD); child != nullptr;
                 child = nextItem(tree(), child, TVGN_NEXT)) {
                TVITEMW record{};
                record.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
                record.hItem = child;
                // The state image number sits in bits 12 to 15: 0x1000 is unchecked, 0x2000
                // checked.
                record.stateMask = TVIS_STATEIMAGEMASK;
                SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
                if ((record.state & TVIS_STATEIMAGEMASK) == kCheckedState && AppendEntry(child, *group, record.lParam))
                    ++counted;
            }
        }
        if (counted > 0) EndDialog(hwnd(), counted);
        return;
    }
    // The one selected program; a group chooses nothing.
    HTREEITEM selected = nextItem(tree(), nullptr, TVGN_CARET);
    // A group sits at the root and has no parent, so selecting one leads to a null group and the
    // dialog stays open.
    HTREEITEM parent = selected != nullptr ? nextItem(tree(), selected, TVGN_PARENT) : nullptr;
    const Group* group = parent != nullptr ? GroupOf(parent) : nullptr;
    if (group == nullptr) return;
    TVITEMW record{};
    record.mask = TVIF_HANDLE | TVIF_PARAM;
    record.hItem = selected;
    SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
    if (AppendEntry(selected, *group, record.lParam)) EndDialog(hwnd(), 1);
}

} // namespace vela
