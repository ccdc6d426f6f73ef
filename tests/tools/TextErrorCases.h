#pragma once

#include "device/tools/TextSyntax.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace tapvane::tools {

struct TextErrorCase {
    const char* text;
    int line;
    int column;
    const char* fault; // a part of the message
};

// Each text must fail to parse with a TextError at its line and column whose message holds the fault.
template <class Parse>
void expectTextErrors(std::span<const TextErrorCase> cases, Parse parse) {
    for (const auto& c : cases) {
        try {
            parse(c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const TextError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.text << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

} // namespace tapvane::tools
