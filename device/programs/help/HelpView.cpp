/*
 * Moves a screen of pageLines_ lines over a laid-out document and keeps at most one link selected.
 * The line keys first try to step to a neighbouring link that is already on screen and otherwise
 * scroll. Every change of top_ goes through scrollTo, which clamps it and drops a selection that
 * no longer shows. showLine and restore set selected_ before they scroll, so that check runs
 * against the new top.
 */
#include "device/programs/help/HelpView.h"

#include <algorithm>

namespace tapvane::help {

LinkTarget parseLinkTarget(std::u16string_view href) {
    constexpr std::u16string_view kFileScheme = u"file:";
    if (href.size() >= kFileScheme.size() && href.substr(0, kFileScheme.size()) == kFileScheme)
        href.remove_prefix(kFileScheme.size());
    const std::size_t hash = href.find(u'#');
    if (hash == std::u16string_view::npos) return {std::u16string(href), {}};
    return {std::u16string(href.substr(0, hash)), std::u16string(href.substr(hash + 1))};
}

// The layout reads the member document_, as the parameter has been moved from by then; this relies
// on document_ being declared before layout_.
HelpView::HelpView(HelpDocument document, int columns, int pageLines)
    : document_(std::move(document)), layout_(layoutHelpDocument(document_, columns)),
      pageLines_(std::max(1, pageLines)) {}

int HelpView::lastTop() const {
    return std::max(0, static_cast<int>(layout_.lines.size()) - pageLines_);
}

bool HelpView::linkOnScreen(int link) const {
    if (link < 0 || static_cast<std::size_t>(link) >= layout_.linkFirst.size()) return false;
    const int first = layout_.linkFirst[static_cast<std::size_t>(link)];
    const int last = layout_.linkLast[static_cast<std::size_t>(link)];
    return first >= 0 && last >= top_ && first < top_ + pageLines_;
}

void HelpView::scrollTo(int top) {
    top_ = std::clamp(top, 0, lastTop());
    if (!linkOnScreen(selected_)) selected_ = -1;
}

void HelpView::lineDown() {
    // The next link that has text: after the selected one, or the first that starts on this screen.
    const auto first = [this](int link) { return layout_.linkFirst[static_cast<std::size_t>(link)]; };
    const int links = static_cast<int>(layout_.linkFirst.size());
    int next = selected_ + 1;
    while (next < links && (first(next) < 0 || (selected_ < 0 && first(next) < top_)))
        ++next;
    if (next < links && linkOnScreen(next)) {
        selected_ = next;
        return;
    }
    scrollTo(top_ + 1);
}

void HelpView::lineUp() {
    // With a link selected, the previous link that has text, if it shows on this screen.
    int previous = selected_ - 1;
    while (previous >= 0 && layout_.linkFirst[static_cast<std::size_t>(previous)] < 0)
        --previous;
    if (selected_ >= 0 && previous >= 0 && linkOnScreen(previous)) {
        selected_ = previous;
        return;
    }
    scrollTo(top_ - 1);
}

void HelpView::pageDown() {
    // Pages overlap by one line: a 10-line page moves by 9, and a one-line page still moves by 1.
    scrollTo(top_ + std::max(1, pageLines_ - 1));
}

void HelpView::pageUp() {
    scrollTo(top_ - std::max(1, pageLines_ - 1));
}

void HelpView::showLine(int line) {
    selected_ = -1;
    scrollTo(line);
}

void HelpView::restore(int top, int selected) {
    selected_ = selected;
    scrollTo(top);
}

} // namespace tapvane::help
