#include "ui/ChunkStringManager.h"
#include "ui/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vela {
namespace {

// A text in a chunk, as the file readers make them.
String chunkText(std::u16string_view text) {
    StringData* block = chunkStringManager().Allocate(static_cast<int>(text.size()), sizeof(char16_t));
    if (block == nullptr) throw std::bad_alloc();
    std::copy(text.begin(), text.end(), block->chars());
    block->length = static_cast<std::int32_t>(text.size());
    block->chars()[text.size()] = 0;
    return String::adopt(block->chars());
}

// Texts of lengths from none to past what a shared chunk takes, each telling its number.
std::u16string textNumber(int n) {
    const std::size_t length = n % 7 == 0 ? ChunkStringManager::kOwnChunkBytes / 2 + n % 5 : n % 97;
    std::u16string text(length, static_cast<char16_t>(u'a' + n % 26));
    if (!text.empty()) text[0] = static_cast<char16_t>(n);
    return text;
}

struct Kept {
    int number;
    String text;
};

void expectIntact(const std::vector<Kept>& kept) {
    for (const Kept& k : kept) {
        ASSERT_EQ(k.text.view(), textNumber(k.number)) << "text " << k.number;
        ASSERT_EQ(StringData::of(k.text.c_str())->manager, chunkStringManager().index());
    }
}

TEST(ChunkStringManager, TextsKeepTheirCharactersWhateverIsFreedAroundThem) {
    std::mt19937 random(7);
    std::vector<Kept> kept;
    int next = 0;
    // Rounds of carving and freeing in random order fill chunks, leave them and empty them again.
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 1500; ++i, ++next)
            kept.push_back({next, chunkText(textNumber(next))});
        std::shuffle(kept.begin(), kept.end(), random);
        kept.resize(kept.size() / (round % 2 == 0 ? 3 : 1000));
        expectIntact(kept);
    }
    kept.clear();

    // Once all its texts are gone the thread's chunk is carved again from its start, so reading and
    // dropping a file's texts over and over takes no more memory.
    const char16_t* first = chunkText(u"first").c_str();
    EXPECT_EQ(chunkText(u"again").c_str(), first);
}

TEST(ChunkStringManager, ChangingATextMovesItToTheHeap) {
    String read = chunkText(u"\\Program Files\\Notes\\notes.exe");
    String shared = read;
    shared.append(u" /s");
    EXPECT_EQ(StringData::of(shared.c_str())->manager, defaultStringManager().index());
    EXPECT_EQ(StringData::of(read.c_str())->manager, chunkStringManager().index());

    read.append(u" and a good deal more than the block had room for");
    EXPECT_EQ(read, u"\\Program Files\\Notes\\notes.exe and a good deal more than the block had room for");
    EXPECT_EQ(StringData::of(read.c_str())->manager, defaultStringManager().index());
    EXPECT_EQ(shared, u"\\Program Files\\Notes\\notes.exe /s");

    String moved = chunkText(u"moved");
    String into = std::move(moved);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(into, u"moved");
}

TEST(ChunkStringManager, TextsOutliveTheirThreadAndAreFreedFromAnyThread) {
    constexpr int kTexts = 3000;
    std::vector<Kept> fromReader;
    std::thread reader([&] {
        for (int i = 0; i < kTexts; ++i)
            fromReader.push_back({i, chunkText(textNumber(i))});
    });
    reader.join();

    // Another thread frees half of them while it carves and frees texts of its own.
    std::vector<Kept> secondHalf(std::make_move_iterator(fromReader.begin() + kTexts / 2),
                                 std::make_move_iterator(fromReader.end()));
    fromReader.resize(kTexts / 2);
    std::thread other([&] {
        std::vector<Kept> own;
        for (int i = 0; i < kTexts; ++i) {
            own.push_back({kTexts + i, chunkText(textNumber(kTexts + i))});
            if (i % 3 == 0) own.erase(own.begin());
        }
        expectIntact(own);
        secondHalf.clear();
    });
    for (int i = 0; i < 200; ++i)
        fromReader.push_back({2 * kTexts + i, chunkText(textNumber(2 * kTexts + i))});
    expectIntact(fromReader);
    other.join();
    EXPECT_TRUE(secondHalf.empty());
    fromReader.clear();
}

} // namespace
} // namespace vela
