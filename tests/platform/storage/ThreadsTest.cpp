/*
 * Four host threads read one shared file and write their own file and registry value in a key they
 * share. After the join, the main thread reads back what each one wrote last.
 */
#include "tests/platform/storage/TempDeviceRoot.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/registry.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using tapvane::test::TempDeviceRoot;

class Threads : public TempDeviceRoot {};

// Device threads are host threads; the storage must stay whole when several of them use it at once.
TEST_F(Threads, FilesAndRegistryStayConsistentUnderConcurrentUse) {
    // Written before any thread starts, so a read that differs means the contents were disturbed,
    // not that they were late.
    ASSERT_TRUE(putFile(u"\\shared.txt", "shared contents"));
    constexpr int THREADS = 4, ROUNDS = 50;
    // The threads only count their failures; the total is checked once, after the join.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &failures] {
            // Thread 2 owns \own2.txt and value "c". With no second writer, its last round decides
            // the final contents: 49.
            std::u16string own = u"\\own" + std::u16string(1, char16_t(u'0' + t)) + u".txt";
            HKEY key = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Threads", 0, nullptr, 0, 0, nullptr, &key, nullptr)) ++failures;
            for (int round = 0; round < ROUNDS; ++round) {
                if (getFile(u"\\shared.txt") != "shared contents") ++failures;
                if (!putFile(own, std::to_string(round))) ++failures;
                DWORD value = static_cast<DWORD>(round);
                std::u16string name(1, char16_t(u'a' + t));
                if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4)) ++failures;
            }
            RegCloseKey(key);
        });
    }
    // The threads hold a reference to failures, so they must end before it is read or leaves
    // scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Threads", 0, 0, &key), ERROR_SUCCESS);
    for (int t = 0; t < THREADS; ++t) {
        DWORD value = 0, size = 4;
        std::u16string name(1, char16_t(u'a' + t));
        EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
        EXPECT_EQ(value, DWORD(ROUNDS - 1));
        std::u16string own = u"\\own" + std::u16string(1, char16_t(u'0' + t)) + u".txt";
        EXPECT_EQ(getFile(own), std::to_string(ROUNDS - 1));
    }
    RegCloseKey(key);
}

} // namespace
