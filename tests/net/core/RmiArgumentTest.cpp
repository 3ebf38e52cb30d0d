#include <gtest/gtest.h>

#include <vector>

#include "net/core/RmiArgument.h"

namespace {

using Lent = Net::CRmiArgument<std::vector<int>>;

// The next call on the thread gets the variable back with its storage; a call nested in a
// handler gets one of its own.
TEST(RmiArgument, ComesBackToTheNextCallAndIsNeverShared) {
  const std::vector<int>* first = nullptr;
  {
    Lent outer;
    outer.Get().assign(1000, 7);
    first = &outer.Get();
    Lent nested;
    EXPECT_NE(&nested.Get(), first);
  }
  Lent next;
  EXPECT_EQ(&next.Get(), first);
  EXPECT_GE(next.Get().capacity(), 1000u);
}

}  // namespace
