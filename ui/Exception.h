// The configuration program's error objects. File and memory errors travel as these; reading and saving
// the settings catch them and show the "Runtime Exception" report.
#pragma once

#include "ui/String.h"

#include <ce/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vela {

inline constexpr std::u16string_view kReportCaption = u"Runtime Exception";
inline constexpr UINT kReportStyle = 0x10010; // MB_ICONHAND | MB_SETFOREGROUND
inline constexpr std::u16string_view kReportPattern = u"%s (%X)\r\n%s\r\n----------\r\n%s (%u)\r\n%s";
inline constexpr std::u16string_view kDetailSeparator = u"----------\r\n";

// Shows the report box: the device's MessageBoxW, unless a test puts a recorder in its place; null puts
// the device's box back.
using ReportBox = int (*)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
void setReportBox(ReportBox box);

class Exception {
public:
    // Each takes the source file as a path and keeps the part after its last backslash.
    Exception(std::uint32_t code, std::u16string_view message, std::u16string_view sourcePath,
              std::uint32_t line);
    Exception(std::u16string_view message, std::u16string_view sourcePath, std::uint32_t line);
    Exception(std::uint32_t code, std::u16string_view sourcePath, std::uint32_t line);
    Exception(std::u16string_view sourcePath, std::uint32_t line);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;

    virtual std::u16string_view TypeName() const;
    virtual ~Exception();
    // Shows the report box owned by `owner` and returns when the user has closed it.
    virtual void Report(HWND owner) const;

    // The text of the report box.
    String reportText() const;

    const String& trace() const { return trace_; }
    std::uint32_t code() const { return code_; }
    const String& sourceFile() const { return sourceFile_; }
    std::uint32_t line() const { return line_; }
    const String& detail() const { return detail_; }
    // Names another raise site: guarded allocation passes the caller's place on.
    void setSource(std::u16string_view sourcePath, std::uint32_t line);

private:
    String trace_;
    std::uint32_t code_;
    String sourceFile_;
    std::uint32_t line_;
    String detail_;
};

class IOException : public Exception {
public:
    using Exception::Exception;
    std::u16string_view TypeName() const override;
};

class OutOfMemoryException : public Exception {
public:
    // The detail names the size that could not be allocated.
    OutOfMemoryException(std::size_t size, std::u16string_view sourcePath, std::uint32_t line);
    std::u16string_view TypeName() const override;
};

} // namespace vela
