// The sim's trace of what the service window is told and of the programs that start and end.
#include "tests/device/sim/WholeDevice.h"

#include "shared/Commands.h"
#include "shared/SettingsRecord.h"

#include <ce/messages.h>
#include <ce/windows.h>

namespace tapvane::sim::testing {
namespace {

using SimTraceTest = WholeDeviceTest;

TEST_F(SimTraceTest, CommandsToTheServiceAndProgramsStartedAndEndedAreListed) {
    boot();
    SettingsRecord record;
    applyDefaults(record);
    sendRecord(record);
    sendToService(2, CMD_RELOAD_EXCEPTIONS, 0, nullptr);
    const std::u16string layout = u"\\My Documents\\Tapvane Lite\\Test.lay";
    sendToService(0, CMD_LOAD_LAYOUT, static_cast<DWORD>((layout.size() + 1) * sizeof(char16_t)),
                  layout.c_str());
    // Only the service window's commands: a copy-data message to Notes is no command.
    const std::u16string serviceClass(kServiceWindowClass);
    asProgram([&] {
        COPYDATASTRUCT data{CMD_SET_SETTINGS, 0, nullptr};
        SendMessageW(FindWindowW(u"NotesMain", nullptr), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        PostMessageW(FindWindowW(serviceClass.c_str(), nullptr), WM_CLOSE, 0, 0);
    });
    device().runUntilIdle();
    // A service started again is followed as the first was.
    ASSERT_NE(sim().startService(), 0u);
    play("d:A u:A");

    const std::string service = "\"\\Program Files\\Tapvane Lite\\TPVLServ.exe\"";
    const std::vector<std::string> expected{"@-1000 start \"\\Windows\\notes.exe\"",
                                            "@0 cmd 39 48",
                                            "@0 cmd 40 0",
                                            "@0 cmd 38 72",
                                            "@0 close",
                                            "@0 exit " + service + " 0",
                                            "@0 start " + service,
                                            "@0 hook d:0x41 pass",
                                            "@0 hook u:0x41 pass"};
    EXPECT_EQ(sim().trace(), expected);
}

// A long run keeps the newest lines of the device's trace; the sim's trace then starts by saying how many
// device lines went before and when the newest of those was written.
TEST_F(SimTraceTest, ALongRunStartsItsTraceWithTheDeviceLinesLetGo) {
    SimSetup setup;
    setup.root = base() / "root";
    setup.traceLimit = 6;
    std::string error;
    auto sim = SimDevice::boot(setup, error);
    ASSERT_TRUE(sim) << error;
    // Without settings the service passes each key: for each event a line of the service's hook, one of
    // the home screen's and the delivered key.
    sim->play("d:A t:10 u:A t:10 d:B t:10 u:B");
    // The newest six lines are kept: B's hook lines and deliveries.
    const std::vector<std::string> expected{"@10 dropped 7 earlier device lines", "@20 hook d:0x42 pass",
                                            "@30 hook u:0x42 pass"};
    EXPECT_EQ(sim->trace(), expected);
}

} // namespace
} // namespace tapvane::sim::testing
