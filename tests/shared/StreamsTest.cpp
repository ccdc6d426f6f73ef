#include "shared/Streams.h"

#include "tests/shared/DeviceFiles.h"
#include "ui/Exception.h"

#include <ce/errors.h>

#include <gtest/gtest.h>

namespace tapvane {
namespace {

using test::ByteBuilder;
using test::Bytes;

constexpr char16_t kPath[] = u"\\data.bin";

class Streams : public test::DeviceFiles {};

// Runs `action` and answers the code of the vela::IOException it raises; fails the test when none comes.
template <class F>
DWORD raisedCode(F action, std::u16string* message = nullptr) {
    // Only vela::IOException is caught here; an exception of another type passes through and fails
    // the calling test by itself.
    try {
        action();
    } catch (const vela::IOException& e) {
        EXPECT_EQ(e.sourceFile(), u"velaio");
        if (message != nullptr) *message = e.detail().toU16();
        return e.code();
    }
    // Reached only when the action returned normally. The 0 differs from the codes the callers
    // expect, so their own comparison fails as well.
    ADD_FAILURE() << "no vela::IOException";
    return 0;
}

TEST_F(Streams, EmptyTextIsFiveBytes) {
    {
        OutFileStream file(kPath);
        StreamWriter out(&file);
        out.writeString(u"");
        out.close(true);
    }
    // A text is a tag byte, 0xC2 for UTF-16, and a 32-bit length, so an empty one still takes 1 +
    // 4 bytes.
    EXPECT_EQ(get(kPath), (Bytes{0xC2, 0, 0, 0, 0}));
}

TEST_F(Streams, IntegersAndTextsAreLittleEndian) {
    {
        OutFileStream file(kPath);
        StreamWriter out(&file);
        out.writeU16(0x1234);
        out.writeU32(0xA1B2C3D4);
        out.writeString(u"A\u20AC");
        out.close();
    }
    EXPECT_EQ(get(kPath), (Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0xC2, 2, 0, 0, 0, 'A', 0, 0xAC, 0x20}));
    InFileStream file(kPath);
    StreamReader in(&file);
    EXPECT_EQ(in.readU16(), 0x1234);
    EXPECT_EQ(in.readU32(), 0xA1B2C3D4u);
    EXPECT_EQ(in.readString(), u"A\u20AC");
    EXPECT_EQ(in.available(), 0u);
}

TEST_F(Streams, ReadStringAcceptsBothFormsAndRejectsOthers) {
    // Tag 0x0F marks an 8-bit text, whose bytes are read as Windows-1252, so 0x80 becomes the euro
    // sign U+20AC. A length larger than what the file holds must end in ERROR_HANDLE_EOF: the
    // UTF-16 row claims 3 units and supplies 2, and the last row claims 0xFFFFFFFF with one unit
    // present.
    const struct {
        const char* name;
        Bytes bytes;
        std::u16string text; // when it reads
        DWORD code;          // when it raises
    } cases[] = {
        {"8-bit abc", ByteBuilder().raw({0x0F}).u32(3).raw({'a', 'b', 'c'}).bytes(), u"abc", 0},
        {"8-bit Windows-1252", ByteBuilder().raw({0x0F}).u32(3).raw({0x80, 0xE9, 0x9C}).bytes(),
         u"\u20AC\u00E9\u0153", 0},
        {"UTF-16", ByteBuilder().text(u"e\u00C9\U0001F600").bytes(), u"e\u00C9\U0001F600", 0},
        {"empty 8-bit", ByteBuilder().raw({0x0F}).u32(0).bytes(), u"", 0},
        {"unknown tag", ByteBuilder().raw({0x07}).u32(0).bytes(), u"", 0x80070057},
        {"no tag", Bytes{}, u"", ERROR_HANDLE_EOF},
        {"short length", Bytes{0xC2, 1, 0}, u"", ERROR_HANDLE_EOF},
        {"UTF-16 body ends early", ByteBuilder().raw({0xC2}).u32(3).u16('a').u16('b').bytes(), u"",
         ERROR_HANDLE_EOF},
        {"8-bit body ends early", ByteBuilder().raw({0x0F}).u32(4).raw({'a'}).bytes(), u"", ERROR_HANDLE_EOF},
        {"length far past the end", ByteBuilder().raw({0xC2}).u32(0xFFFFFFFF).u16('a').bytes(), u"",
         ERROR_HANDLE_EOF},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(put(kPath, c.bytes)) << c.name;
        InFileStream file(kPath);
        StreamReader in(&file);
        // Code 0 marks the rows that must read; the others must raise, and their text column is
        // unused.
        if (c.code == 0) {
            EXPECT_EQ(in.readString(), c.text) << c.name;
            continue;
        }
        std::u16string message;
        EXPECT_EQ(raisedCode([&] { in.readString(); }, &message), c.code) << c.name;
        if (c.code == 0x80070057) {
            EXPECT_EQ(message, u"----------\r\nInvalid CString stream") << c.name;
        }
    }
}

TEST_F(Streams, ShortReadsRaiseEndOfFileButReadDoesNot) {
    ASSERT_TRUE(put(kPath, Bytes{1, 2, 3}));
    InFileStream file(kPath);
    StreamReader in(&file);
    // The file has 3 bytes, one too few for a 32-bit value. The rewind that follows makes the next
    // read start at byte 0 again, whatever the failed read consumed.
    EXPECT_EQ(raisedCode([&] { in.readU32(); }), ERROR_HANDLE_EOF);
    in.rewind();
    EXPECT_EQ(in.readU16(), 0x0201);
    EXPECT_EQ(raisedCode([&] { in.readU16(); }), ERROR_HANDLE_EOF);
    std::uint8_t buffer[8];
    // The failed readU16 has used up the single byte that was left, so a plain read finds nothing
    // and answers 0 instead of raising.
    EXPECT_EQ(in.read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(raisedCode([&] { in.readByte(); }), ERROR_HANDLE_EOF);
}

TEST_F(Streams, MissingFileRaisesInvalidHandleAtTheFirstRead) {
    InFileStream file(u"\\missing.dat");
    StreamReader in(&file);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(raisedCode([&] { in.readU16(); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(raisedCode([&] { in.available(); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(raisedCode([&] { in.skip(1); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(raisedCode([&] { in.skip(-1); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(raisedCode([&] { in.rewind(); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(raisedCode([&] { in.checkOpen(); }), ERROR_FILE_NOT_FOUND);
}

TEST_F(Streams, FailedOpenForWriteRaisesAtTheFirstWrite) {
    OutFileStream file(u"\\no such folder\\a.dat");
    StreamWriter out(&file);
    EXPECT_FALSE(file.isOpen());
    // Same split as for reading: the write reports the invalid handle and checkOpen() the missing
    // folder.
    EXPECT_EQ(raisedCode([&] { out.writeByte(1); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(raisedCode([&] { out.checkOpen(); }), ERROR_PATH_NOT_FOUND);
}

TEST_F(Streams, CloseWithoutTruncateKeepsWhatFollowsTheWrittenBytes) {
    const struct {
        bool truncate;
        // Writing 48 bytes over a 200-byte file leaves 200 bytes when close() gets false and 48
        // when it gets true.
        std::size_t size;
    } cases[] = {{false, 200}, {true, 48}};
    for (const auto& c : cases) {
        ASSERT_TRUE(put(kPath, Bytes(200, 0xEE)));
        {
            OutFileStream file(kPath);
            StreamWriter out(&file);
            const Bytes record(48, 0x11);
            out.write(record.data(), 48);
            out.close(c.truncate);
        }
        const Bytes after = get(kPath);
        ASSERT_EQ(after.size(), c.size) << "truncate " << c.truncate;
        EXPECT_EQ(after[47], 0x11);
        if (c.size == 200) {
            // Byte 48 is the first one behind the record and must still be the old 0xEE.
            EXPECT_EQ(after[48], 0xEE);
        }
    }
}

TEST_F(Streams, DestructorCutsAStreamThatWasLeftOpen) {
    ASSERT_TRUE(put(kPath, Bytes(100, 0xEE)));
    {
        OutFileStream file(kPath);
        // No close() follows, so the destructor ends the stream, and it cuts: of the 100 old bytes
        // none remains behind "abc".
        file.write("abc", 3);
    }
    EXPECT_EQ(get(kPath), (Bytes{'a', 'b', 'c'}));
}

TEST_F(Streams, AfterCloseTheStreamIsDoneWithTheFile) {
    ASSERT_TRUE(put(kPath, Bytes(10, 1)));
    {
        InFileStream file(kPath);
        file.close();
        EXPECT_FALSE(file.isOpen());
        // The file is free again at once: nobody may share it while a stream has it open.
        ASSERT_TRUE(put(kPath, Bytes(4, 2)));
        // A second close() raises. The destructor then runs on the already closed stream and must
        // neither raise nor touch the new 4-byte file, which the check after the block confirms.
        EXPECT_EQ(raisedCode([&] { file.close(); }), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(get(kPath), Bytes(4, 2));
}

TEST_F(Streams, SkipStopsAtEitherEnd) {
    ASSERT_TRUE(put(kPath, Bytes(10, 0)));
    // skip() answers the distance really moved, clamped to the file. From 4 in a 10-byte file, 50
    // moves 6 and leaves 0 available; -50 moves -4 and leaves all 10.
    const struct {
        std::uint8_t startAt;
        LONG n;
        LONG moved;
        DWORD availableAfter;
    } cases[] = {
        {4, 0, 0, 6},    {4, 3, 3, 3},     {4, 6, 6, 0},   {4, 50, 6, 0}, {4, -3, -3, 9},
        {4, -4, -4, 10}, {4, -50, -4, 10}, {0, -1, 0, 10}, {10, 1, 0, 0},
    };
    for (const auto& c : cases) {
        InFileStream file(kPath);
        StreamReader in(&file);
        std::uint8_t buffer[10];
        // Reading startAt bytes brings the stream to the starting position; for 0 it reads
        // nothing.
        ASSERT_EQ(in.read(buffer, c.startAt), c.startAt);
        EXPECT_EQ(in.skip(c.n), c.moved) << "skip " << c.n << " from " << int{c.startAt};
        EXPECT_EQ(in.available(), c.availableAfter) << "skip " << c.n << " from " << int{c.startAt};
    }
}

TEST_F(Streams, SeekMovesTheWritePosition) {
    {
        OutFileStream file(kPath);
        StreamWriter out(&file);
        out.write("abcdef", 6);
        // seek() counts from the start of the file, so 'X' replaces the 'c' at index 2 and the
        // position ends at 3. close(false) asks for no cut, which keeps "def".
        out.seek(2);
        out.writeByte('X');
        out.flush();
        out.close(false);
    }
    EXPECT_EQ(get(kPath), (Bytes{'a', 'b', 'X', 'd', 'e', 'f'}));
}

} // namespace
} // namespace tapvane
