// Compares a trace with the expected lines and, on a difference, prints both line by line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::service::testing {

inline ::testing::AssertionResult traceIs(const std::vector<std::string>& actual,
                                          const std::vector<std::string_view>& expected) {
    // The four-iterator form of std::equal also compares the lengths, so a trace that stops early
    // or runs on counts as different. With three iterators a longer actual trace would read past
    // the end of expected.
    const bool same = std::equal(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (same) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "trace differs (expected | actual):";
    // Runs to the longer of the two lists and shows an absent line as empty, so surplus or absent
    // lines at the end are printed too.
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string_view want = i < expected.size() ? expected[i] : "";
        const std::string_view got = i < actual.size() ? std::string_view(actual[i]) : "";
        out << "\n" << (want == got ? "   " : "!! ") << std::left << std::setw(28) << want << " | " << got;
    }
    return ::testing::AssertionFailure() << out.str();
}

} // namespace tapvane::service::testing
