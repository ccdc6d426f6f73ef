// The layouts the device image ships in "\My Documents\Tapvane Lite\", made for the emulated QWERTY
// keyboard: a letter's capital on double click, the option character a phone keyboard prints on the key
// (digits on the top row, punctuation on the others) on hold, and cycle strings with accented letters.
#pragma once

#include "shared/KeyLayout.h"

#include <string>
#include <vector>

namespace tapvane::image {

struct SampleLayout {
    std::u16string fileName; // e.g. u"QWERTY.lay"
    KeyLayout layout;
};

// The first layout is the one the image makes current.
std::vector<SampleLayout> sampleLayouts();

// The option character printed on a letter key of the emulated keyboard, or 0 for none.
char16_t optionCharacter(char16_t letter);

} // namespace tapvane::image
