// The key list computes every cell it shows from the layout when the list asks for it: the cost of a
// screenful of cells on a layout that defines every key in both sets, where finding a row's key scans the
// most type bytes.
#include "config/editor/KeyListRows.h"

#include <benchmark/benchmark.h>

namespace tapvane::editor {
namespace {

KeyLayout fullLayout() {
    KeyLayout layout;
    for (int set = 0; set < kKeySets; ++set)
        for (int vk = 1; vk < kVirtualKeys; ++vk) {
            layout.keyType[set][vk] =
                static_cast<std::uint8_t>(vk % 2 == 0 ? CodeType::VKey : CodeType::Char);
            layout.shiftCode[set][vk] = {static_cast<std::uint16_t>(CodeType::Char), u'X'};
            layout.optionCode[set][vk] = {static_cast<std::uint16_t>(CodeType::VKey), 0x70};
            layout.string[set][vk] = u"abcdefgh";
        }
    return layout;
}

// The last twelve rows, as a list scrolled to its end shows them, every column.
void BM_ScreenfulOfCells(benchmark::State& state) {
    const KeyLayout layout = fullLayout();
    const int rows = definedKeyCount(layout);
    for (auto _ : state) {
        for (int row = rows - 12; row < rows; ++row)
            for (int column = 0; column < static_cast<int>(kKeyListColumns.size()); ++column)
                benchmark::DoNotOptimize(
                    cellText(layout, rowToKey(layout, row), static_cast<KeyListColumnId>(column)));
    }
    state.SetItemsProcessed(state.iterations() * 12 * static_cast<std::int64_t>(kKeyListColumns.size()));
}
BENCHMARK(BM_ScreenfulOfCells);

void BM_RowCount(benchmark::State& state) {
    const KeyLayout layout = fullLayout();
    for (auto _ : state)
        benchmark::DoNotOptimize(definedKeyCount(layout));
}
BENCHMARK(BM_RowCount);

} // namespace
} // namespace tapvane::editor
