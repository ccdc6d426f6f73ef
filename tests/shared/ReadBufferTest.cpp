// Reading through one buffer: what a reader gets at every position must be the file's bytes there,
// across the buffer's end, after moves back and forth and at the end of the file.
#include "shared/ReadBuffer.h"
#include "shared/ServiceFile.h"
#include "shared/Streams.h"

#include "tests/shared/DeviceFiles.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <gtest/gtest.h>

namespace tapvane {
namespace {

using test::Bytes;

constexpr char16_t kPath[] = u"\\big.bin";
constexpr std::size_t kWindow = ReadBuffer::kMaxBytes;
// Two buffers' worth and a piece, so that reads cross from one buffer into the next.
constexpr std::size_t kFileSize = 2 * kWindow + 1234;

std::uint8_t patternAt(std::uint64_t offset) {
    return static_cast<std::uint8_t>(offset * 7 + offset / 251);
}

class ReadBufferTest : public test::DeviceFiles {
protected:
    void SetUp() override {
        test::DeviceFiles::SetUp();
        Bytes bytes(kFileSize);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = patternAt(i);
        ASSERT_TRUE(put(kPath, bytes));
    }
    // The file's bytes from `offset`, `count` of them or up to its end.
    static Bytes expected(std::uint64_t offset, std::size_t count) {
        Bytes bytes;
        for (std::uint64_t i = offset; i < kFileSize && bytes.size() < count; ++i)
            bytes.push_back(patternAt(i));
        return bytes;
    }
};

TEST_F(ReadBufferTest, EveryReadGetsTheFileBytesAtItsPosition) {
    const struct Step {
        const char* what;
        std::int64_t moveTo; // -1: read on from where the last step ended
        std::size_t count;
    } steps[] = {
        {"the first bytes", -1, 5},
        {"on across the end of the first buffer", -1, kWindow - 3},
        {"back into the first buffer", 10, 100},
        {"more than a buffer at once, up to the end", -1, 3 * kWindow},
        {"back across a buffer's end", static_cast<std::int64_t>(kWindow) - 1, 2},
        {"within the buffer read last", static_cast<std::int64_t>(kWindow) + 40, 7},
        {"the last byte, asking for more", static_cast<std::int64_t>(kFileSize) - 1, 4},
        {"past the end", static_cast<std::int64_t>(kFileSize) + 5, 1},
        {"from the start again", 0, 3},
    };
    HANDLE file = CreateFileW(kPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ReadBuffer buffer(file, kFileSize);
    std::uint64_t at = 0;
    for (const Step& step : steps) {
        if (step.moveTo >= 0) {
            at = static_cast<std::uint64_t>(step.moveTo);
            buffer.moveTo(at);
        }
        Bytes got(step.count, 0xEE);
        std::size_t count = 0;
        ASSERT_TRUE(buffer.read(got.data(), got.size(), count)) << step.what;
        got.resize(count);
        EXPECT_EQ(got, expected(at, step.count)) << step.what;
        at += count;
        EXPECT_EQ(buffer.position(), at) << step.what;
    }
    // A buffer that has let go of its file reads nothing more, as the closed handle does.
    buffer.detach();
    CloseHandle(file);
    std::uint8_t byte = 0;
    std::size_t count = 0;
    EXPECT_FALSE(buffer.read(&byte, 1, count));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ReadBufferTest, StreamsAndTheServiceFileReadLargeFilesThroughIt) {
    Bytes got(9);
    {
        InFileStream stream(kPath);
        ASSERT_EQ(stream.read(got.data(), 9), 9u);
        EXPECT_EQ(stream.skip(static_cast<LONG>(kWindow)), static_cast<LONG>(kWindow));
        EXPECT_EQ(stream.available(), kFileSize - kWindow - 9);
        EXPECT_EQ(stream.readByte(), patternAt(kWindow + 9));
        EXPECT_EQ(stream.skip(-20), -20);
        ASSERT_EQ(stream.read(got.data(), 9), 9u);
        EXPECT_EQ(got, expected(kWindow - 10, 9));
        stream.rewind();
        EXPECT_EQ(stream.readByte(), patternAt(0));
    }
    // Nobody shares a file that a stream has open: the service's reader opens it once the stream is gone.
    ServiceFile service(kPath, ServiceFile::Access::Read);
    ASSERT_TRUE(service.skip(kFileSize - 4));
    EXPECT_FALSE(service.read(got.data(), 5)) << "one byte more than is left";
    ASSERT_TRUE(service.read(got.data(), 4));
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), expected(kFileSize - 4, 4));
    ASSERT_TRUE(service.moveTo(kWindow - 2));
    ASSERT_TRUE(service.read(got.data(), 4));
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), expected(kWindow - 2, 4));
    EXPECT_EQ(service.remaining(), kFileSize - kWindow - 2);
}

} // namespace
} // namespace tapvane
