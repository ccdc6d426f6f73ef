// What the help viewer shows of a laid-out document and how the keys move it: the first line on screen,
// the link that is selected, and where following a link leads.
#pragma once

#include "device/programs/help/HelpDocument.h"
#include "device/programs/help/HelpLayout.h"

#include <string>

namespace tapvane::help {

// Where a link leads: a place in this document, or another document (a path as the link wrote it, with
// the anchor after '#', if any).
struct LinkTarget {
    std::u16string document; // empty for this document
    std::u16string anchor;
};
LinkTarget parseLinkTarget(std::u16string_view href);

class HelpView {
public:
    HelpView(HelpDocument document, int columns, int pageLines);

    const HelpDocument& document() const { return document_; }
    const HelpLayout& layout() const { return layout_; }
    int top() const { return top_; }
    int pageLines() const { return pageLines_; }
    int selectedLink() const { return selected_; } // -1 for none
    int lastTop() const;

    // Up and Down select the previous or next link on screen, or move the text by a line when there is
    // none; a selected link that leaves the screen is no longer selected. Left and Right move a page.
    void lineUp();
    void lineDown();
    void pageUp();
    void pageDown();
    // Puts `line` at the top of the screen as far as the document allows, with no link selected.
    void showLine(int line);
    // Restores a place, as far as the document allows.
    void restore(int top, int selected);

private:
    bool linkOnScreen(int link) const;
    void scrollTo(int top);

    HelpDocument document_;
    HelpLayout layout_;
    int pageLines_;
    int top_ = 0;
    int selected_ = -1;
};

} // namespace tapvane::help
