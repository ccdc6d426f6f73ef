// The engine must not allocate while it handles events: every global allocation of this program is
// counted, and a long mixed stream is played after the first event.
#include "service/actionmenu/MenuCommands.h"
#include "shared/SettingsRecord.h"
#include "tests/service/TypingStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tapvane::service::testing {
namespace {

TEST(EngineAllocation, EventsAndTimersAllocateNothingAfterTheFirstEvent) {
    ServiceKeyLayout layout;
    defineTypingLayout(layout);
    SettingsRecord record;
    applyDefaults(record);
    const ServiceExceptionList exceptions = typingExceptionList();
    RecordingPlatform device;
    addTypingWindows(device);
    device.menuChoice = IDM_COPY;
    Engine engine(layout, record, exceptions, device);
    ActionMenu actionMenu(engine, record, device, device);
    StreamPlayer player(engine, device, &actionMenu);
    const auto stream = makeTypingStream(20'000, 7);
    ASSERT_GT(stream.size(), 40'000u);

    player.play(stream.front());
    const std::size_t before = allocations.load();
    std::size_t swallowed = 0;
    std::size_t menus = 0;
    std::size_t posts = 0;
    bool excludedSeen = false;
    for (std::size_t i = 1; i < stream.size(); ++i) {
        record.holdAction = typingHoldAction(i);
        swallowed += player.play(stream[i]) ? 1 : 0;
        menus += device.count(Op::TrackPopupMenuEx);
        posts += device.count(Op::PostKeybdMessage);
        excludedSeen = excludedSeen || engine.state().excluded;
        device.log.clear();
    }
    EXPECT_EQ(allocations.load() - before, 0u);

    // The stream did exercise the engine: keys were swallowed, characters posted, menus shown and the
    // excluded application recognised.
    EXPECT_GT(swallowed, 1'000u);
    EXPECT_GT(posts, 1'000u);
    EXPECT_GT(menus, 50u);
    EXPECT_TRUE(excludedSeen);
    EXPECT_EQ(engine.state().bracketDepth, 0);
    EXPECT_FALSE(actionMenu.menuOpen());
}

} // namespace
} // namespace tapvane::service::testing
