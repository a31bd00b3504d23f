#include "common/expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

Expected<int> half(int n) {
    if (n % 2 != 0) return fail(std::to_string(n) + " is odd");
    return n / 2;
}

TEST(Expected, HoldsTheValueOrTheMessage) {
    const Expected<int> four = half(8);
    ASSERT_TRUE(four.ok());
    EXPECT_EQ(*four, 4);
    EXPECT_EQ(four.error(), "");

    const Expected<int> odd = half(7);
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.error(), "7 is odd");
}

TEST(Expected, AStringValueIsNotTakenForAMessage) {
    const Expected<std::string> text = std::string("Cannot read");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "Cannot read");
    const Expected<std::string> failed = fail("Cannot read");
    EXPECT_FALSE(failed.ok());
}

TEST(Expected, MovesAValueThatCannotBeCopied) {
    Expected<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    const std::unique_ptr<int> taken = std::move(*owned);
    EXPECT_EQ(*taken, 3);
}

TEST(Status, IsOkUnlessAMessageIsGiven) {
    const Status done;
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(done.error(), "");
    const Status refused = fail("Could not save to file");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Could not save to file");
}

}  // namespace
}  // namespace velmora
