// The Yes/No question the configuration program asks before it writes over a file it could not read whole
// (a settings file of a later version, a layout file that does not read), No being the default answer.
#pragma once

#include <ce/types.h>

#include <string_view>

namespace tapvane {

inline constexpr std::u16string_view kQuestionCaption = u"Tapvane Lite";
inline constexpr UINT kQuestionStyle = 0x10124; // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND

// Tests answer the question in place of the device's box; null puts the device's box back.
using QuestionBox = int (*)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
void setQuestionBox(QuestionBox box);

// True when the user answers Yes.
bool askYesNo(HWND owner, std::u16string_view text);

} // namespace tapvane
