/*
 * Exercises Expected and Status through small functions that return either a plain value or
 * fail(...), then reads the outcome back with ok() or a bool test, the value with * and the error
 * with error(). The earlier tests use a string as the error; the last one uses a struct, both with
 * a value type and with void. Each test builds its own results, so their order does not matter.
 */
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
    // Value and error are both std::string here, so the type alone cannot tell them apart: a bare
    // string becomes the value, and only the fail wrapper makes it an error.
    const Expected<std::string> text = std::string("Cannot read");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "Cannot read");
    const Expected<std::string> failed = fail("Cannot read");
    EXPECT_FALSE(failed.ok());
}

TEST(Expected, MovesAValueThatCannotBeCopied) {
    Expected<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    // A unique_ptr has no copy, so the held value must be moved out through the dereference.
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

// An error that carries more than a message.
struct Refusal {
    int code = 0;
    std::string path;
};

Expected<int, Refusal> opened(const std::string& path) {
    if (path.empty()) return fail(Refusal{2, path});
    return 3;
}

Expected<void, Refusal> written(const std::string& path) {
    if (path == "/dev/full") return fail(Refusal{28, path});
    return {};
}

TEST(Expected, CarriesAnErrorOfItsOwnType) {
    const Expected<int, Refusal> descriptor = opened("a.ply");
    ASSERT_TRUE(descriptor.ok());
    EXPECT_EQ(*descriptor, 3);
    // Reading the error of a success is allowed and gives a Refusal with code 0.
    EXPECT_EQ(descriptor.error().code, 0);

    const Expected<int, Refusal> missing = opened("");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, 2);

    EXPECT_TRUE(written("a.ply"));
    const Expected<void, Refusal> full = written("/dev/full");
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().code, 28);
    EXPECT_EQ(full.error().path, "/dev/full");
}

}  // namespace
}  // namespace velmora
