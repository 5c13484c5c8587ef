#include "support/AppHarness.h"

#include "reminders/WindowMain.h"

#include <gtest/gtest.h>

TEST(Startup, DefaultsWithoutDataFile) {
    testsupport::AppHarness harness;
    App& a = harness.open();
    EXPECT_EQ(a.gVorwarnzeit, 20);
    EXPECT_EQ(a.gNachwarnzeit, 20);
    EXPECT_NE(WindowMain::existing(), nullptr);
}
