#include "platform/ToolbarItem.h"

#include <gtest/gtest.h>

// The trash icon is one icon for the run: an icon made afresh for each window is read from its files
// again, and what it draws stays in Qt's pixmap cache after the window has gone.
TEST(ToolbarItem, TrashIconIsOneIconForEveryWindow) {
    platform::ToolbarItem first(nullptr);
    platform::ToolbarItem later(nullptr);
    first.SetImageFromIcon(QStringLiteral("macs"), QStringLiteral("tdel"));
    later.SetImageFromIcon(QStringLiteral("macs"), QStringLiteral("tdel"));
    ASSERT_TRUE(first.HasImage());
    EXPECT_EQ(first.icon().cacheKey(), later.icon().cacheKey());

    platform::ToolbarItem other(nullptr);
    other.SetImageFromIcon(QStringLiteral("macs"), QStringLiteral("other"));
    EXPECT_FALSE(other.HasImage());
}
