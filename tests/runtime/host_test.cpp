/*
 * Checks that a newly built Host starts with fixed globals: g_souko is 2, and the rest are zero,
 * empty or null.
 */
#include "runtime/host.h"

#include <gtest/gtest.h>

TEST(Host, GlobalsStartWithTheirInitialValues) {
  rt::RecordingUi ui;
  rt::Host host(ui);
  EXPECT_EQ(host.g_souko, 2);
  EXPECT_EQ(host.gi_gyomuno, 0);
  EXPECT_TRUE(host.g_dbini.empty());
  EXPECT_TRUE(host.gs_currentdir.empty());
  EXPECT_EQ(host.sqlca, nullptr);
  EXPECT_EQ(host.g_window, nullptr);
}
