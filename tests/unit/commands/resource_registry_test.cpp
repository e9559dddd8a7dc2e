/*
 * Fills a resource table up to each of its two limits, the number of entries and the total of
 * image bytes, and checks that the next image is refused with a message. Removing an entry must
 * then make room again.
 */
#include "shell/commands/resource_registry.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/commands/image.hpp"

namespace shell {
namespace {

std::shared_ptr<const Image> tiny() { return std::make_shared<const Image>(std::vector<std::uint8_t>(4), 1, 1); }

TEST(ResourceRegistry, ImagesPastTheTablesBudgetAreRefusedAndNothingHeldIsLost) {
    ResourceRegistry table;
    std::vector<ResourceId> ids;
    // At 4 bytes each, 10000 images come nowhere near the byte limit, so the refusal below can
    // only be about the count.
    for (std::size_t i = 0; i < ResourceRegistry::max_resources; ++i) {
        auto id = table.add_image(tiny(), 4);
        ASSERT_TRUE(id) << i;
        ids.push_back(*id);
    }
    auto over = table.add_image(tiny(), 4);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "too many resources: a web view may hold at most 10000 resources");
    EXPECT_TRUE(table.get<Image>(ids.front()));
    EXPECT_TRUE(table.get<Image>(ids.back()));
    ASSERT_TRUE(table.remove(ids.back()));
    EXPECT_TRUE(table.add_image(tiny(), 4)) << "closing one did not make room";
}

TEST(ResourceRegistry, ImageBytesHaveABudgetThatClosingGivesBack) {
    ResourceRegistry table;
    const std::size_t most = ResourceRegistry::max_image_bytes;
    // The budget counts the size passed in, not the four bytes the image holds, so no large buffer
    // is needed. Adding 10 more fills it exactly, and a single further byte is refused.
    auto big = table.add_image(tiny(), most - 10);
    ASSERT_TRUE(big);
    EXPECT_TRUE(table.add_image(tiny(), 10));
    auto over = table.add_image(tiny(), 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message,
              "too much image data: a web view may hold at most 268435456 bytes of images");
    ASSERT_TRUE(table.remove(*big));
    EXPECT_TRUE(table.add_image(tiny(), most - 10));
}

}  // namespace
}  // namespace shell
