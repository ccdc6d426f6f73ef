// A row of a scenario table: how to set up a fresh harness, the key script, and the whole trace it must
// produce. Every table instantiates EngineScenario, which also checks that a long pause adds nothing.
#pragma once

#include "tests/service/EngineHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tapvane::service::testing {

struct Scenario {
    const char* name;
    void (*setup)(EngineHarness&);
    std::string_view script;
    std::vector<std::string_view> expected;
};

void PrintTo(const Scenario& scenario, std::ostream* out);
std::string scenarioName(const ::testing::TestParamInfo<Scenario>& row);

// A setup that sets one field of the record.
template <std::uint16_t SettingsRecord::*Field, std::uint16_t Value>
void with(EngineHarness& h) {
    h.record.*Field = Value;
}

class EngineScenario : public ::testing::TestWithParam<Scenario> {};

} // namespace tapvane::service::testing
