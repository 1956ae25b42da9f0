#include "Automation/Variant.h"

#include <gtest/gtest.h>

#include "Automation/SafeArray.h"

namespace {

using ole::Variant;

TEST(VariantSmoke, BooleanIsMinusOneAsNumber) {
  EXPECT_EQ(Variant(true).ToInt32(), -1);
  EXPECT_EQ(Variant(false).ToInt32(), 0);
}

}  // namespace
