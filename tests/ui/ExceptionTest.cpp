/*
 * Pins down what an exception carries, how its report reads and how the guarded allocator raises
 * one. The constructors turn a message and a source path into detail and file name, reportText
 * joins these with the type name and code, and Report passes that text to a replaceable message
 * box function. The allocation test then relies on the same fields to show that a failure is tied
 * to the caller's file and line.
 */
#include "ui/Exception.h"
#include "ui/GuardedAllocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vela {
namespace {

// Makes UTF-16 text printable in a failure message; each code unit outside ASCII becomes one
// question mark, so a surrogate pair gives two.
std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A message is stored with a ruler line in front of it, while a missing message leaves the detail
// empty, without a ruler. The source path is cut after its last backslash, and a missing code
// counts as 0.
TEST(Exception, ConstructorsFillCodeSourceLineAndDetail) {
    struct Case {
        Exception made;
        std::uint32_t code;
        std::u16string_view detail;
    };
    const Case cases[] = {
        {Exception(6u, u"message", u"\\src\\velaio.cpp", 120), 6, u"----------\r\nmessage"},
        {Exception(u"message", u"\\src\\velaio.cpp", 120), 0, u"----------\r\nmessage"},
        {Exception(6u, u"\\src\\velaio.cpp", 120), 6, u""},
        {Exception(u"\\src\\velaio.cpp", 120), 0, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.made.code(), c.code);
        EXPECT_EQ(c.made.detail(), c.detail);
        EXPECT_EQ(c.made.sourceFile(), u"velaio.cpp");
        EXPECT_EQ(c.made.line(), 120u);
        EXPECT_TRUE(c.made.trace().isEmpty());
    }
    EXPECT_EQ(Exception(u"velaio", 1).sourceFile(), u"velaio") << "a path without a backslash is kept whole";
}

// The code is printed in hexadecimal, 0x80070057 as 80070057, but the size of a failed allocation
// in decimal. With no detail its line stays empty and the ruler above the source still follows.
TEST(Exception, ReportTextWithAndWithoutMessage) {
    EXPECT_EQ(IOException(6u, u"Invalid Keys Layout File!", u"KeyLayout", 120).reportText(),
              u"vela::IOException (6)\r\n----------\r\nInvalid Keys Layout File!\r\n----------\r\nKeyLayout "
              u"(120)\r\n");
    EXPECT_EQ(Exception(0x80070057u, u"C:\\x\\velaio", 7).reportText(),
              u"vela::Exception (80070057)\r\n\r\n----------\r\nvelaio (7)\r\n");
    EXPECT_EQ(OutOfMemoryException(1234, u"velaio", 9).reportText(),
              u"vela::OutOfMemoryException (0)\r\n----------\r\n1234\r\n----------\r\nvelaio (9)\r\n");
}

TEST(Exception, TypeNameIsVirtual) {
    const std::unique_ptr<Exception> errors[] = {
        std::make_unique<Exception>(u"s", 1),
        std::make_unique<IOException>(u"s", 1),
        std::make_unique<OutOfMemoryException>(1, u"s", 1),
    };
    EXPECT_EQ(errors[0]->TypeName(), u"vela::Exception");
    EXPECT_EQ(errors[1]->TypeName(), u"vela::IOException");
    EXPECT_EQ(errors[2]->TypeName(), u"vela::OutOfMemoryException");
}

struct ShownBox {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT style;
    int calls = 0;
};
// At namespace scope because the lambda that fills it has no captures.
ShownBox shown;

TEST(Exception, ReportShowsTheBoxWithCaptionAndStyle) {
    setReportBox([](HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
        // Copies the texts, so they can be compared after Report has returned. The old call count
        // is read before the assignment replaces it.
        shown = {owner, text, caption, style, shown.calls + 1};
        return 1;
    });
    const IOException error(38u, u"velaio", 3);
    error.Report(reinterpret_cast<HWND>(0x24));
    // Taken out before the checks, so the lambda is gone whatever they find.
    setReportBox(nullptr);
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(shown.owner, reinterpret_cast<HWND>(0x24));
    EXPECT_EQ(shown.text, error.reportText().view());
    EXPECT_EQ(shown.caption, u"Runtime Exception");
    EXPECT_EQ(shown.style, 0x10010u);
}

TEST(GuardedAllocation, FailuresNameTheCallersPlace) {
    void* block = guardedAllocate(16, u"velaio", 1);
    EXPECT_NE(block, nullptr);
    guardedFree(block);

    try {
        guardedAllocate(99, u"\\src\\velaio", 42, [](std::size_t) -> void* { return nullptr; });
        FAIL() << "a null allocation must throw";
    } catch (const OutOfMemoryException& e) {
        EXPECT_EQ(e.detail(), u"----------\r\n99");
        EXPECT_EQ(e.sourceFile(), u"velaio");
        EXPECT_EQ(e.line(), 42u);
    }
    try {
        guardedAllocate(7, u"velaio", 43,
                        [](std::size_t) -> void* { throw OutOfMemoryException(7, u"heap.cpp", 900); });
        FAIL() << "the allocation's own exception must pass on";
    } catch (const OutOfMemoryException& e) {
        EXPECT_EQ(e.sourceFile(), u"velaio") << narrow(e.sourceFile());
        EXPECT_EQ(e.line(), 43u);
        EXPECT_EQ(e.detail(), u"----------\r\n7");
    }
}

} // namespace
} // namespace vela
