/*
 * Checks how the JSON text of an input message becomes a key event, a tune request or an error
 * that names the fault. The three are alternatives of one variant, so the accepting tests take the
 * result out with std::get, which throws and so fails the test when the parser chose another.
 * Refused messages are compared by their whole error text, so rewording an error means changing
 * its row here. The last test probes the set of device keys on its own, apart from any message.
 */
#include "device/emulator/InputMessage.h"

#include <gtest/gtest.h>

namespace tapvane::emulator {
namespace {

TEST(InputMessage, KeysOfTheDeviceAreAccepted) {
    EXPECT_EQ(std::get<KeyInput>(parseInput(R"({"type":"key","vk":65,"down":true})")), (KeyInput{0x41, true}));
    EXPECT_EQ(std::get<KeyInput>(parseInput(R"({"type":"key","vk":113,"down":false})")), (KeyInput{0x71, false}));
    EXPECT_EQ(std::get<KeyInput>(parseInput(R"({"down":true,"vk":222,"type":"key"})")), (KeyInput{0xDE, true}));
    // A release may carry the abandoned mark, which becomes the third member; the messages above
    // leave it out and must equal a KeyInput built without it.
    EXPECT_EQ(std::get<KeyInput>(parseInput(R"({"type":"key","vk":20,"down":false,"abandoned":true})")),
              (KeyInput{0x14, false, true}));
}

TEST(InputMessage, TuneRequestsAreAccepted) {
    EXPECT_EQ(std::get<TuneInput>(parseInput(R"({"type":"tune","action":"start"})")).action, TuneAction::Start);
    EXPECT_EQ(std::get<TuneInput>(parseInput(R"({"type":"tune","action":"cancel"})")).action, TuneAction::Cancel);
    const auto finish = std::get<TuneInput>(parseInput(R"({"type":"tune","action":"finish","text":"Hello Anna"})"));
    EXPECT_EQ(finish.action, TuneAction::Finish);
    EXPECT_EQ(finish.text, "Hello Anna");
    // 80 and 580 are the two ends of the permitted range, 25 steps of 20 ms apart, and both are
    // accepted.
    const auto store =
        std::get<TuneInput>(parseInput(R"({"type":"tune","action":"store","doubleClickTimeout":80,"holdTimeout":580})"));
    EXPECT_EQ(store.action, TuneAction::Store);
    EXPECT_EQ(store.doubleClickTimeout, 80);
    EXPECT_EQ(store.holdTimeout, 580);
}

TEST(InputMessage, BadMessagesNameTheirFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each row holds one fault. A vk that is missing, negative or a text gets the range message,
    // while 256 and 145 (0x91) are refused as no key of the device. Of the timeouts, 60 and 600
    // lie outside 80 to 580, and 110 lies inside but between the steps 100 and 120.
    const Case cases[] = {
        {"{", "input message is not JSON"},
        {"[1]", "input message is not a JSON object"},
        {R"({"vk":65})", "input message has no \"type\" text"},
        {R"({"type":"mouse"})", "unknown input type \"mouse\""},
        {R"({"type":"key","down":true})", "key message: \"vk\" must be a key code from 0 to 255"},
        {R"({"type":"key","vk":-1,"down":true})", "key message: \"vk\" must be a key code from 0 to 255"},
        {R"({"type":"key","vk":"A","down":true})", "key message: \"vk\" must be a key code from 0 to 255"},
        {R"({"type":"key","vk":256,"down":true})", "key message: \"vk\" 256 is not a key of the device"},
        {R"({"type":"key","vk":145,"down":true})", "key message: \"vk\" 145 is not a key of the device"},
        {R"({"type":"key","vk":65,"down":1})", "key message: \"down\" must be true or false"},
        {R"({"type":"key","vk":65,"down":true,"abandoned":true})",
         "key message: \"abandoned\" must be true or false, and true only with \"down\" false"},
        {R"({"type":"key","vk":65,"down":false,"abandoned":"yes"})",
         "key message: \"abandoned\" must be true or false, and true only with \"down\" false"},
        {R"({"type":"tune"})", "tune message: \"action\" must be \"start\", \"finish\", \"cancel\" or \"store\""},
        {R"({"type":"tune","action":"erase"})", "tune message: unknown action \"erase\""},
        {R"({"type":"tune","action":"finish"})", "tune message: \"text\" must be the practice text, up to 1000 bytes"},
        {R"({"type":"tune","action":"store","doubleClickTimeout":100})",
         "tune message: \"holdTimeout\" must be 80 to 580 ms in steps of 20"},
        {R"({"type":"tune","action":"store","doubleClickTimeout":60,"holdTimeout":200})",
         "tune message: \"doubleClickTimeout\" must be 80 to 580 ms in steps of 20"},
        {R"({"type":"tune","action":"store","doubleClickTimeout":110,"holdTimeout":200})",
         "tune message: \"doubleClickTimeout\" must be 80 to 580 ms in steps of 20"},
        {R"({"type":"tune","action":"store","doubleClickTimeout":100,"holdTimeout":600})",
         "tune message: \"holdTimeout\" must be 80 to 580 ms in steps of 20"},
    };
    for (const auto& c : cases) {
        const Input input = parseInput(c.text);
        // Asserted rather than expected, so that a message wrongly accepted ends the test with its
        // text shown, before std::get could throw.
        ASSERT_TRUE(std::holds_alternative<InputError>(input)) << c.text;
        EXPECT_EQ(std::get<InputError>(input).message, c.error) << c.text;
    }
}

TEST(InputMessage, DeviceKeysAreExactlyThePhonesKeyboard) {
    for (unsigned vk : {0x08u, 0x0Du, 0x10u, 0x11u, 0x12u, 0x14u, 0x1Bu, 0x20u, 0x25u, 0x28u, 0x2Eu, 0x2Fu, 0x30u,
                        0x39u, 0x41u, 0x5Au, 0x5Bu, 0x70u, 0x73u, 0xBAu, 0xC0u, 0xDBu, 0xDEu})
        EXPECT_TRUE(isDeviceKey(vk)) << vk;
    // Most of these lie right beside an accepted code, such as 0x24 below 0x25 and 0x74 above
    // 0x73, so a range widened by one at such an end fails here.
    for (unsigned vk : {0x00u, 0x09u, 0x13u, 0x24u, 0x2Du, 0x40u, 0x5Cu, 0x74u, 0xC1u, 0xDAu, 0xDFu})
        EXPECT_FALSE(isDeviceKey(vk)) << vk;
}

} // namespace
} // namespace tapvane::emulator
