/*
 * Runs the help viewer's window: helpMain creates it, shows the requested document and pumps
 * messages, while helpWindowProc turns keys and menu commands into moves of a HelpView or into
 * calls of show. What a window shows lives in the viewers map, guarded by viewersMutex; values are
 * copied out of it so that loading, message boxes and repainting run with the lock released.
 * WM_CREATE has to come before the first show, since it measures the columns and lines a HelpView
 * is laid out for. describeViewer reads the same map and writes the visible lines as JSON.
 */
#include "device/programs/help/HelpViewer.h"

#include "device/programs/help/HelpFiles.h"
#include "device/programs/help/HelpRom.h"
#include "device/programs/help/HelpView.h"

#include "core/Inspect.h"
#include "kernel/Programs.h"
#include "storage/CaseFold.h"
#include "storage/TextCodec.h"
#include "ui/gdi/DeviceGeometry.h"

#include <ce/gdi.h>
#include <ce/keyboard.h>
#include <ce/menubar.h>
#include <ce/menus.h>
#include <ce/msgbox.h>
#include <ce/windows.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

namespace tapvane::help {
namespace {

using ce::ui::kCharWidth;
using ce::ui::kLineHeight;

constexpr int kMargin = 2; // pixels between the screen's edges and the text
constexpr std::u16string_view kDefaultDocument = u"TapvaneLite.htm";
// Also the caption of message boxes, and the window title for a document that has no title of its
// own.
constexpr char16_t kViewerCaption[] = u"Help";

constexpr std::array kMenuItems{
    ce::MenuItemTemplate{MF_STRING, IDM_HELP_CONTENTS, u"Contents"},
    ce::MenuItemTemplate{MF_STRING, IDM_HELP_PREVIOUS, u"Previous"},
};
// The popup entry below keeps this object's address, so it needs static storage, as the namespace
// scope gives it.
constexpr ce::MenuTemplate kMenuPopup{0, kMenuItems};
constexpr std::array kMenuPopups{ce::MenuItemTemplate{MF_POPUP, 0, u"Menu", &kMenuPopup}};
constexpr std::array kMenus{ce::MenuTemplate{IDR_HELP_MENU, kMenuPopups}};
constexpr std::array kMenuBarButtons{
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_HELP_DONE), 0, u"Done", TBSTATE_ENABLED,
                              TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, -1},
    ce::MenuBarButtonTemplate{static_cast<int>(IDM_HELP_MENU), 0, u"Menu", TBSTATE_ENABLED,
                              TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
};
constexpr std::array kMenuBars{ce::MenuBarTemplate{IDR_HELP_MENUBAR, IDR_HELP_MENU, kMenuBarButtons}};
constexpr ce::ModuleResources kResources{{}, kMenus, kMenuBars, {}, {}};

// A link's document, from the folder of the document that holds the link.
std::u16string resolveDocument(const std::u16string& current, const std::u16string& target) {
    // A leading backslash marks a full device path. Any other target replaces what follows the
    // last backslash of the current path: from "\Windows\a.htm", "b.htm" gives "\Windows\b.htm".
    if (!target.empty() && target.front() == u'\\') return target;
    const std::size_t slash = current.find_last_of(u'\\');
    return (slash == std::u16string::npos ? std::u16string(kRomFolder) : current.substr(0, slash + 1)) +
           target;
}

// A scheme counts only with "://" somewhere in the link or "mailto:" at its start, so "file:b.htm"
// stays on the device. The comparison minds case.
bool leavesTheDevice(std::u16string_view href) {
    return href.find(u"://") != std::u16string_view::npos || href.starts_with(u"mailto:");
}

// ---- the viewer window ----------------------------------------------------------------------------

// The places the user can come back to with "Previous": the oldest go once there are this many.
constexpr std::size_t kHistoryPlaces = 64;

struct Place {
    std::u16string path;
    int top = 0;
    int selected = -1;
};

// The state of one window. view is empty until the first show; columns and pageLines are set once
// in onCreate and used for each document opened later.
struct Viewer {
    std::u16string path;
    std::optional<HelpView> view;
    std::vector<Place> history;
    int columns = 1;
    int pageLines = 1;
};

// The viewers by window. The describer reads them from the reader's thread while the device stands still;
// the mutex makes that hand-over explicit. It is never held across a call into the device.
std::mutex viewersMutex;
std::map<HWND, Viewer> viewers;

// Runs f on the window's viewer under the lock and returns a copy of its result. A window without
// an entry gets an empty one, so f has to allow for a missing view. The mutex is not recursive: f
// must not call withViewer again or make a window call that could lead back here.
template <typename F>
auto withViewer(HWND hwnd, F&& f) {
    std::lock_guard lock(viewersMutex);
    return f(viewers[hwnd]);
}

std::u16string titleOf(const Viewer& v) {
    // One arm is an object and the other a temporary, so the conditional yields a temporary
    // string, which the reference keeps alive to the end of the function.
    const std::u16string& title = v.view ? v.view->document().title : std::u16string();
    return title.empty() ? std::u16string(kViewerCaption) : title;
}

void refresh(HWND hwnd) {
    const std::u16string title = withViewer(hwnd, [](Viewer& v) { return titleOf(v); });
    SetWindowTextW(hwnd, title.c_str());
    InvalidateRect(hwnd, nullptr, TRUE);
}

void tell(HWND hwnd, const std::u16string& text) {
    MessageBoxW(hwnd, text.c_str(), kViewerCaption, MB_OK | MB_ICONWARNING);
}

// Shows `document` at `anchor` (its top when empty), keeping the place the user leaves in the history.
void show(HWND hwnd, const std::u16string& path, const std::u16string& anchor, bool remember) {
    // Paths that differ only in case are the same document, which is then neither loaded nor laid
    // out again; only the place in it changes.
    const bool sameDocument =
        withViewer(hwnd, [&](Viewer& v) { return v.view && ce::storage::equalFolded(v.path, path); });
    std::optional<HelpDocument> loaded;
    bool errorShown = false;
    if (!sameDocument) {
        LoadedDocument result = loadDocument(path);
        if (auto* reason = std::get_if<std::u16string>(&result)) {
            // A viewer that has a document keeps it; one that has none yet shows why.
            const bool first = withViewer(hwnd, [](Viewer& v) { return !v.view; });
            // Returning here leaves the view, the path and the history as they were.
            if (!first) return tell(hwnd, *reason);
            loaded = errorPage(*reason);
            errorShown = true;
        } else {
            loaded = std::move(std::get<HelpDocument>(result));
        }
    }
    // A place this document lacks moves nothing; another document opens at its top.
    const bool found = withViewer(hwnd, [&](Viewer& v) {
        // The new view is built beside the current one, so that the anchor can be looked up before
        // anything in the viewer changes.
        std::optional<HelpView> opened;
        if (loaded) opened.emplace(std::move(*loaded), v.columns, v.pageLines);
        const HelpView& target = opened ? *opened : *v.view;
        const int line =
            anchor.empty() || errorShown ? 0 : target.layout().anchorLine(target.document(), anchor);
        // A missing anchor in the current document leaves before the history is touched, so
        // "Previous" gains no place for a move that did not happen.
        if (line < 0 && !opened) return false;
        if (remember && v.view) {
            // At 64 places the oldest is dropped before the new one is added, so the history never
            // grows past the limit.
            if (v.history.size() == kHistoryPlaces) v.history.erase(v.history.begin());
            v.history.push_back({v.path, v.view->top(), v.view->selectedLink()});
        }
        // target may refer to opened, whose contents move away here; that is why line is worked
        // out above, and target must not be used from here on.
        if (opened) {
            v.view = std::move(opened);
            v.path = path;
        }
        v.view->showLine(std::max(line, 0));
        return line >= 0;
    });
    refresh(hwnd);
    if (!found) tell(hwnd, u"The help document has no place named \u201C" + anchor + u"\u201D.");
}

void followSelectedLink(HWND hwnd) {
    // The path and the link are copied out together, as show may replace the document that holds
    // them.
    std::optional<std::pair<std::u16string, std::u16string>> href = withViewer(hwnd, [](Viewer& v) {
        std::optional<std::pair<std::u16string, std::u16string>> out;
        if (v.view && v.view->selectedLink() >= 0)
            out.emplace(v.path, v.view->document().links[static_cast<std::size_t>(v.view->selectedLink())]);
        return out;
    });
    if (!href) return;
    const auto& [current, target] = *href;
    if (leavesTheDevice(target)) return tell(hwnd, u"This link leads off the device: " + target);
    const LinkTarget link = parseLinkTarget(target);
    // From "\Windows\a.htm", "#keys" stays in that document at "keys", while "b.htm#keys" opens
    // "\Windows\b.htm" there.
    show(hwnd, link.document.empty() ? current : resolveDocument(current, link.document), link.anchor, true);
}

// Takes the newest place off the history and shows it without remembering the one being left, so
// repeated calls walk steadily backwards.
void goBack(HWND hwnd) {
    std::optional<Place> place = withViewer(hwnd, [](Viewer& v) {
        std::optional<Place> out;
        if (!v.history.empty()) {
            out = std::move(v.history.back());
            v.history.pop_back();
        }
        return out;
    });
    if (!place) return;
    show(hwnd, place->path, {}, false);
    withViewer(hwnd, [&](Viewer& v) {
        // If the document could not be loaded, the viewer still holds another one, for which the
        // saved line and link mean nothing; the path check skips the restore then.
        if (v.view && ce::storage::equalFolded(v.path, place->path))
            v.view->restore(place->top, place->selected);
    });
    refresh(hwnd);
}

LRESULT onKeyDown(HWND hwnd, WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        DestroyWindow(hwnd);
        return 0;
    case VK_RETURN:
        followSelectedLink(hwnd);
        return 0;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        withViewer(hwnd, [key](Viewer& v) {
            if (!v.view) return;
            if (key == VK_UP)
                v.view->lineUp();
            else if (key == VK_DOWN)
                v.view->lineDown();
            else if (key == VK_LEFT)
                v.view->pageUp();
            else
                v.view->pageDown();
        });
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return 0;
    }
}

LRESULT onCommand(HWND hwnd, UINT command) {
    switch (command) {
    case IDM_HELP_DONE:
        DestroyWindow(hwnd);
        return 0;
    case IDM_HELP_CONTENTS: {
        const std::u16string path = withViewer(hwnd, [](Viewer& v) { return v.path; });
        // The path is the one already shown, so this goes to the top of the current document and
        // remembers the place, which "Previous" can bring back.
        show(hwnd, path, {}, true);
        return 0;
    }
    case IDM_HELP_PREVIOUS:
        goBack(hwnd);
        return 0;
    default:
        return 0;
    }
}

LRESULT onCreate(HWND hwnd, const CREATESTRUCTW& create) {
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd;
    bar.dwFlags = SHCMBF_HIDESIPBUTTON;
    bar.nToolBarId = IDR_HELP_MENUBAR;
    bar.hInstRes = create.hInstance;
    SHCreateMenuBar(&bar);
    RECT client{};
    GetClientRect(hwnd, &client);
    // A window handle can come back on a later device of the same host process: its viewer starts anew.
    withViewer(hwnd, [&](Viewer& v) {
        v = Viewer{};
        // The margin comes off both sides and a partial column is dropped: 240 pixels with
        // characters 6 wide would give (240 - 4) / 6 = 39. At least one column and one line
        // remain, however small the window.
        v.columns = std::max(1, (client.right - client.left - 2 * kMargin) / kCharWidth);
        v.pageLines = std::max(1, static_cast<int>(client.bottom - client.top) / kLineHeight);
    });
    return 0;
}

LRESULT helpWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_KEYDOWN:
        return onKeyDown(hwnd, wParam);
    case WM_COMMAND:
        return onCommand(hwnd, LOWORD(wParam));
    case WM_INITMENUPOPUP: {
        // Whether there is a place to return to is looked up each time a menu opens, so the item
        // follows the history without being updated elsewhere.
        const bool canGoBack = withViewer(hwnd, [](Viewer& v) { return !v.history.empty(); });
        EnableMenuItem(reinterpret_cast<HMENU>(wParam), IDM_HELP_PREVIOUS,
                       MF_BYCOMMAND | (canGoBack ? MF_ENABLED : MF_GRAYED));
        return 0;
    }
    case WM_HELP:
        return TRUE; // already showing help
    case WM_DESTROY: {
        std::lock_guard lock(viewersMutex);
        // The entry goes with the window, so the describer finds nothing for it afterwards. The
        // quit message then ends the loop in helpMain.
        viewers.erase(hwnd);
        PostQuitMessage(0);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// ---- what readers see ------------------------------------------------------------------------------

std::string utf8(std::u16string_view text) {
    // Text that cannot be converted is replaced as a whole by a single "?".
    return ce::storage::toUtf8(text).value_or("?");
}

const char* styleName(LineStyle style) {
    switch (style) {
    case LineStyle::Heading1:
        return "h1";
    case LineStyle::Heading2:
        return "h2";
    case LineStyle::Heading3:
        return "h3";
    case LineStyle::Paragraph:
        return "p";
    case LineStyle::ListItem:
        return "li";
    case LineStyle::Term:
        return "dt";
    case LineStyle::Definition:
        return "dd";
    case LineStyle::Blank:
        break;
    }
    return "blank";
}

// The text a link shows, over all its lines.
std::u16string linkText(const HelpLayout& layout, int link) {
    std::u16string text;
    const auto index = static_cast<std::size_t>(link);
    // A link with no text has first line -1, which fails the test at once and gives an empty
    // string.
    for (int i = layout.linkFirst[index]; i >= 0 && i <= layout.linkLast[index]; ++i) {
        const HelpLine& line = layout.lines[static_cast<std::size_t>(i)];
        for (const LineSpan& span : line.spans) {
            if (span.link != link) continue;
            // Pieces are joined by a space, so a link broken after "user" and going on with
            // "guide" on the next line reads "user guide".
            if (!text.empty()) text += u' ';
            text +=
                line.text.substr(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.length));
        }
    }
    return text;
}

// The viewer as the page and `tapvane sim --screen` draw it: the lines on screen with their styles, where
// they go in the window (pixels), their pieces and which link is selected.
void describeViewer(HWND hwnd, nlohmann::json& state) {
    // The lock is held to the end because v, view and layout refer into the map. The lookup uses
    // find, so describing a window never adds an entry; without a view, state is left untouched.
    std::lock_guard lock(viewersMutex);
    const auto found = viewers.find(hwnd);
    if (found == viewers.end() || !found->second.view) return;
    const Viewer& v = found->second;
    const HelpView& view = *v.view;
    const HelpLayout& layout = view.layout();
    state["kind"] = "helpviewer";
    state["document"] = utf8(v.path);
    state["title"] = utf8(titleOf(v));
    state["top"] = view.top();
    state["lineCount"] = layout.lines.size();
    state["pageLines"] = view.pageLines();
    state["lineHeight"] = kLineHeight;
    state["charWidth"] = kCharWidth;
    state["canGoBack"] = !v.history.empty();
    nlohmann::json lines = nlohmann::json::array();
    // A document shorter than the screen ends the loop early: 5 lines on a 20-line page give end
    // 5.
    const int end = std::min(static_cast<int>(layout.lines.size()), view.top() + view.pageLines());
    for (int i = view.top(); i < end; ++i) {
        const HelpLine& line = layout.lines[static_cast<std::size_t>(i)];
        nlohmann::json spans = nlohmann::json::array();
        for (const LineSpan& span : line.spans)
            spans.push_back({{"start", span.start},
                             {"length", span.length},
                             {"bold", span.bold},
                             {"link", span.link},
                             {"selected", span.link >= 0 && span.link == view.selectedLink()}});
        lines.push_back({{"line", i},
                         {"style", styleName(line.style)},
                         {"text", utf8(line.text)},
                         {"x", kMargin + line.indent * kCharWidth},
                         {"y", (i - view.top()) * kLineHeight},
                         {"spans", std::move(spans)}});
    }
    state["lines"] = std::move(lines);
    if (view.selectedLink() >= 0) {
        const auto link = static_cast<std::size_t>(view.selectedLink());
        state["selectedLink"] = {{"index", view.selectedLink()},
                                 {"text", utf8(linkText(layout, view.selectedLink()))},
                                 {"target", utf8(view.document().links[link])}};
    } else {
        state["selectedLink"] = nullptr;
    }
}

} // namespace

// Turns the command line into a full path and an anchor: a quoted "file:TapvaneLite.htm#keys"
// becomes "\Windows\TapvaneLite.htm" and "keys". The spaces go first, as the quotes are only
// recognised at the very ends, and the quotes go before parseLinkTarget looks for "file:" at the
// start.
HelpRequest parseHelpArgument(std::u16string_view argument) {
    while (!argument.empty() && argument.front() == u' ')
        argument.remove_prefix(1);
    while (!argument.empty() && argument.back() == u' ')
        argument.remove_suffix(1);
    // The size test keeps a lone quote from being taken for both the opening and the closing one.
    if (argument.size() >= 2 && argument.front() == u'"' && argument.back() == u'"')
        argument = argument.substr(1, argument.size() - 2);
    LinkTarget target = parseLinkTarget(argument);
    // An empty argument, or one with only an anchor, means the default document. This has to come
    // before the next line, which reads the first character.
    if (target.document.empty()) target.document = kDefaultDocument;
    if (target.document.front() != u'\\') target.document = std::u16string(kRomFolder) + target.document;
    return {std::move(target.document), std::move(target.anchor)};
}

const ce::ModuleResources& helpResources() {
    return kResources;
}

int helpMain(HINSTANCE instance, LPCWSTR commandLine) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &helpWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHelpWindowClass;
    RegisterClassW(&windowClass);

    const int titleBar = GetSystemMetrics(SM_CYCAPTION);
    // The window starts below the title bar and stops short of the screen's bottom by the height
    // of a menu, leaving that strip free.
    const int clientHeight = GetSystemMetrics(SM_CYSCREEN) - titleBar - GetSystemMetrics(SM_CYMENU);
    HWND main =
        CreateWindowExW(0, kHelpWindowClass, kViewerCaption, WS_VISIBLE, 0, titleBar,
                        GetSystemMetrics(SM_CXSCREEN), clientHeight, nullptr, nullptr, instance, nullptr);
    if (main == nullptr) return 1;
    const HelpRequest request = parseHelpArgument(commandLine ? std::u16string_view(commandLine) : u"");
    // CreateWindowExW has handled WM_CREATE by now, so the page size is known. There is no earlier
    // place to remember.
    show(main, request.path, request.anchor, false);
    SetForegroundWindow(main);
    SetFocus(main);

    MSG msg;
    // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void registerHelpProgram() {
    ce::kernel::registerProgram(std::u16string(kHelpExecutablePath), &helpMain, &kResources);
    ce::kernel::registerDocumentType(u".htm", std::u16string(kHelpExecutablePath));
    ce::inspect::registerDescriber(kHelpWindowClass, describeViewer);
}

} // namespace tapvane::help
