/*
 * Builds error objects and shows them in a message box. The constructors shorten the source path
 * to a file name and put the separator in front of a message; reportText later fills the report
 * pattern from these fields, and Report passes the result to the current box function. That
 * function is shared by the whole process and held in an atomic, so it can be exchanged while
 * another thread reports.
 */
#include "ui/Exception.h"

#include <ce/msgbox.h>

#include <atomic>

namespace vela {
namespace {

std::atomic<ReportBox> reportBox{&MessageBoxW};

// A path without a backslash is kept whole, and one that ends in a backslash gives an empty name.
std::u16string_view fileName(std::u16string_view path) {
    const auto slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

String detailOf(std::u16string_view message) {
    String detail(kDetailSeparator);
    detail.append(message);
    return detail;
}

} // namespace

void setReportBox(ReportBox box) {
    reportBox.store(box != nullptr ? box : &MessageBoxW);
}

Exception::Exception(std::uint32_t code, std::u16string_view message, std::u16string_view sourcePath,
                     std::uint32_t line)
    : code_(code), sourceFile_(fileName(sourcePath)), line_(line), detail_(detailOf(message)) {}

Exception::Exception(std::u16string_view message, std::u16string_view sourcePath, std::uint32_t line)
    : Exception(0, message, sourcePath, line) {}

// With no message the detail stays empty, without even the separator.
Exception::Exception(std::uint32_t code, std::u16string_view sourcePath, std::uint32_t line)
    : code_(code), sourceFile_(fileName(sourcePath)), line_(line) {}

Exception::Exception(std::u16string_view sourcePath, std::uint32_t line) : Exception(0u, sourcePath, line) {}

Exception::~Exception() = default;

std::u16string_view Exception::TypeName() const {
    return u"vela::Exception";
}

void Exception::setSource(std::u16string_view sourcePath, std::uint32_t line) {
    sourceFile_ = fileName(sourcePath);
    line_ = line;
}

String Exception::reportText() const {
    // TypeName is virtual, so a derived class shows its own name. The pattern has six conversions
    // and format refuses a different number of arguments, hence the empty view for the last.
    return String::format(kReportPattern, {TypeName(), std::uint64_t{code_}, detail_.view(),
                                           sourceFile_.view(), std::uint64_t{line_}, std::u16string_view()});
}

void Exception::Report(HWND owner) const {
    const String text = reportText();
    const String caption(kReportCaption);
    reportBox.load()(owner, text.c_str(), caption.c_str(), kReportStyle);
}

std::u16string_view IOException::TypeName() const {
    return u"vela::IOException";
}

// A size of 4096 gives the separator line followed by "4096". The temporary text lasts until the
// base constructor has copied it.
OutOfMemoryException::OutOfMemoryException(std::size_t size, std::u16string_view sourcePath,
                                           std::uint32_t line)
    : Exception(0u, String::format(u"%u", {std::uint64_t{size}}).view(), sourcePath, line) {}

std::u16string_view OutOfMemoryException::TypeName() const {
    return u"vela::OutOfMemoryException";
}

} // namespace vela
