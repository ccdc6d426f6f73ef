/*
 * Checks that closing a handle ends its object's life, and that a module path is cut to fit the
 * caller's buffer.
 */
#include <ce/errors.h>
#include <ce/files.h>
#include <ce/modules.h>

#include "core/HandleTable.h"
#include "core/Modules.h"

#include <gtest/gtest.h>

namespace {

struct Probe : ce::core::KernelObject {
    explicit Probe(bool& destroyed) : destroyed_(destroyed) {}
    ~Probe() override { destroyed_ = true; }
    bool& destroyed_;
};

TEST(HandleTable, CloseHandleDestroysTheObjectOnceAndRejectsTheStaleHandle) {
    bool destroyed = false;
    // The table holds the only lasting reference, so closing the handle must run the destructor.
    HANDLE h = ce::core::HandleTable::instance().insert(std::make_shared<Probe>(destroyed));
    EXPECT_NE(ce::core::HandleTable::instance().lookupAs<Probe>(h), nullptr);
    EXPECT_EQ(CloseHandle(h), TRUE);
    EXPECT_TRUE(destroyed);
    // Clears the error so that the code read below can only come from the second close.
    SetLastError(0);
    EXPECT_EQ(CloseHandle(h), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Modules, FileNameIsCutToTheBufferAndAlwaysTerminated) {
    ce::core::setCurrentModulePath(u"\\Program Files\\Tapvane Lite\\TPVLServ.exe");
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 40u);
    EXPECT_EQ(std::u16string(buffer), u"\\Program Files\\Tapvane Lite\\TPVLServ.exe");
    WCHAR small[9];
    // Nine units hold eight characters and the NUL; the returned length leaves the NUL out.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 9), 8u);
    EXPECT_EQ(std::u16string(small), u"\\Program");
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

} // namespace
