#include "OVIXSE.Dialogs.h"
#include <gtest/gtest.h>
TEST(Dialogs, DefaultName) { EXPECT_EQ(GetDefaultProjectFileName(), u"NewSkin.jux6proj"); }
