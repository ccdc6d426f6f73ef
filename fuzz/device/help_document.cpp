// The help viewer's reader and layout on arbitrary text: the document is read, laid out and moved through
// without fault, every line fits its columns, its pieces cover it, and every place it names is a line.
#include "device/programs/help/HelpDocument.h"
#include "device/programs/help/HelpLayout.h"
#include "device/programs/help/HelpView.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tapvane::help;
    // The first byte picks the width and the moves; the rest is the text, two bytes a UTF-16 unit.
    if (size == 0) return 0;
    const int columns = 8 + data[0] % 40;
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    HelpDocument document = parseHelpDocument(text);
    const HelpLayout layout = layoutHelpDocument(document, columns);
    const int lines = static_cast<int>(layout.lines.size());
    for (const HelpLine& line : layout.lines) {
        if (static_cast<int>(line.text.size()) + line.indent > columns) __builtin_trap();
        int covered = 0;
        for (const LineSpan& span : line.spans) {
            if (span.start != covered || span.length <= 0) __builtin_trap();
            if (span.link >= static_cast<int>(document.links.size())) __builtin_trap();
            covered += span.length;
        }
        if (covered != static_cast<int>(line.text.size())) __builtin_trap();
    }
    for (std::size_t i = 0; i < document.links.size(); ++i)
        if (layout.linkFirst[i] > layout.linkLast[i] || layout.linkLast[i] >= lines) __builtin_trap();
    for (const auto& [name, block] : document.anchors) {
        const int line = layout.anchorLine(document, name);
        if (line < 0 || (lines > 0 && line >= lines)) __builtin_trap();
    }

    HelpView view(std::move(document), columns, 1 + data[0] % 7);
    for (std::size_t i = 1; i < size; ++i) {
        switch (data[i] % 5) {
        case 0: view.lineDown(); break;
        case 1: view.lineUp(); break;
        case 2: view.pageDown(); break;
        case 3: view.pageUp(); break;
        default: view.showLine(data[i]); break;
        }
        if (view.top() < 0 || view.top() > view.lastTop()) __builtin_trap();
        const int link = view.selectedLink();
        if (link >= static_cast<int>(view.layout().linkFirst.size())) __builtin_trap();
    }
    return 0;
}
