/*
 * Checks how the emulator's command line and environment become either an EmulatorOptions or an
 * OptionsError. The environment is passed in as a function, so the tests supply their own
 * variables and never depend on those of the process. Failures are compared by their full message.
 */
#include "device/emulator/EmulatorOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tapvane::emulator {
namespace {

// Builds a lookup that answers like getenv: a pointer to the value, or null for a name that is not
// set. The map lives inside the returned callable, so the pointers are good only as long as that
// callable is.
Environment environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

// Supplies a HOME by default, so that a case which gives no --device fails only for the reason it
// tests.
std::variant<EmulatorOptions, OptionsError> parse(std::vector<std::string_view> args,
                                                  const Environment& env = environment({{"HOME", "/home/u"}})) {
    return parseEmulatorOptions(args, env);
}

TEST(EmulatorOptions, DefaultRootFollowsTheDataFolder) {
    EXPECT_EQ(defaultDeviceRoot(environment({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}})),
              std::filesystem::path("/data/tapvane/device"));
    EXPECT_EQ(defaultDeviceRoot(environment({{"HOME", "/home/u"}})),
              std::filesystem::path("/home/u/.local/share/tapvane/device"));
    // A relative XDG_DATA_HOME is passed over as if it were not set, and HOME decides.
    EXPECT_EQ(defaultDeviceRoot(environment({{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}})),
              std::filesystem::path("/home/u/.local/share/tapvane/device"));
    EXPECT_EQ(defaultDeviceRoot(environment({})), std::nullopt);
}

TEST(EmulatorOptions, ArgumentsAreRead) {
    auto options = std::get<EmulatorOptions>(parse({"--device", "/tmp/d", "--port", "8080", "--reset"}));
    EXPECT_EQ(options.deviceRoot, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(options.port, 8080);
    EXPECT_TRUE(options.reset);

    auto defaults = std::get<EmulatorOptions>(parse({}));
    EXPECT_EQ(defaults.deviceRoot, std::filesystem::path("/home/u/.local/share/tapvane/device"));
    EXPECT_EQ(defaults.port, 0);
    EXPECT_FALSE(defaults.reset);
}

TEST(EmulatorOptions, BadArgumentsNameTheirFault) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // 65536 is one past the largest port, and "80x" shows that the whole argument must be a
    // number, not just its start.
    const Case cases[] = {
        {{"--port"}, "--port needs a port number"},
        {{"--port", "http"}, "--port: 'http' is not a port number from 0 to 65535"},
        {{"--port", "65536"}, "--port: '65536' is not a port number from 0 to 65535"},
        {{"--port", "80x"}, "--port: '80x' is not a port number from 0 to 65535"},
        {{"--device"}, "--device needs a folder"},
        {{"--colour"}, "unknown argument '--colour'"},
    };
    for (const auto& c : cases) {
        // The result is checked for an error before it is read, because std::get throws on the
        // wrong alternative and would end the loop without naming the case.
        auto result = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(result)) << c.error;
        EXPECT_EQ(std::get<OptionsError>(result).message, c.error);
    }
    // With no variables and no --device there is nothing to derive a folder from, which is an
    // error rather than a fallback to some other place.
    auto homeless = parse({}, environment({}));
    EXPECT_EQ(std::get<OptionsError>(homeless).message,
              "no device root: set HOME or XDG_DATA_HOME, or give --device DIR");
}

} // namespace
} // namespace tapvane::emulator
