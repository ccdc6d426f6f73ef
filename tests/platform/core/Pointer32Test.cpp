// Tokens for 32-bit pointer fields: one per address, counted, and gone with the last release.
#include <ce/pointer32.h>

#include <gtest/gtest.h>

namespace {

TEST(Pointer32, TokensStandForAddressesUntilTheLastRelease) {
    int a = 0, b = 0;
    EXPECT_EQ(Ptr32FromAddress(nullptr), 0u);
    EXPECT_EQ(AddressFromPtr32(0), nullptr);

    const DWORD ta = Ptr32FromAddress(&a);
    const DWORD tb = Ptr32FromAddress(&b);
    EXPECT_NE(ta, 0u);
    EXPECT_NE(ta, tb);
    EXPECT_EQ(AddressFromPtr32(ta), &a);
    EXPECT_EQ(AddressFromPtr32(tb), &b);
    {
        ce::Ptr32 again(&a); // the same address shares its token
        EXPECT_EQ(again.value(), ta);
    }
    EXPECT_EQ(AddressFromPtr32(ta), &a) << "one hand-out is still held";
    ReleasePtr32(ta);
    EXPECT_EQ(AddressFromPtr32(ta), nullptr);
    EXPECT_EQ(AddressFromPtr32(tb), &b);
    ReleasePtr32(tb);
    ReleasePtr32(tb); // a release too many changes nothing
    EXPECT_EQ(AddressFromPtr32(tb), nullptr);
    EXPECT_EQ(AddressFromPtr32(0x1234), nullptr);
}

} // namespace
