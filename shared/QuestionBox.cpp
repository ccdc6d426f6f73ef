#include "shared/QuestionBox.h"

#include <ce/dialogs.h>
#include <ce/msgbox.h>

#include <atomic>
#include <string>

namespace tapvane {
namespace {

std::atomic<QuestionBox> questionBox{&MessageBoxW};

} // namespace

void setQuestionBox(QuestionBox box) {
    questionBox.store(box != nullptr ? box : &MessageBoxW);
}

bool askYesNo(HWND owner, std::u16string_view text) {
    const std::u16string shown(text), caption(kQuestionCaption);
    return questionBox.load()(owner, shown.c_str(), caption.c_str(), kQuestionStyle) == IDYES;
}

} // namespace tapvane
