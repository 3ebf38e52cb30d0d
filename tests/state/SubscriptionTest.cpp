/*
 * Checks that a listener stays on a Subscribers hook just as long as the Subscription token that
 * Subscribe returned for it. Notify calls listeners in the order they subscribed. The tests end
 * tokens by scope, Reset, assignment and from inside a callback, then compare what was heard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/Subscription.h"

namespace {

using Hook = Subscribers<int>;

TEST(Subscription, EachListenerHearsInOrderUntilItsTokenEnds) {
  Hook hook;
  std::vector<std::string> heard;
  Subscription first = hook.Subscribe([&](int n) { heard.push_back("first " + std::to_string(n)); });
  {
    const Subscription second =
        hook.Subscribe([&](int n) { heard.push_back("second " + std::to_string(n)); });
    hook.Notify(1);
  }  // the second's token goes with its scope
  hook.Notify(2);
  first.Reset();
  EXPECT_FALSE(first.Active());
  EXPECT_TRUE(hook.Empty());
  hook.Notify(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(Subscription, AMovedTokenKeepsTheListenerAndAnAssignedOneEndsItsOld) {
  Hook hook;
  std::vector<int> a;
  std::vector<int> b;
  Subscription token = hook.Subscribe([&](int n) { a.push_back(n); });
  Subscription moved = std::move(token);
  EXPECT_FALSE(token.Active());  // NOLINT: the moved-from token is empty by contract
  hook.Notify(1);
  // The assignment ends the old listener as it takes over the new one, so 2 reaches b alone and a
  // stays at {1}.
  moved = hook.Subscribe([&](int n) { b.push_back(n); });
  hook.Notify(2);
  EXPECT_EQ(a, std::vector<int>{1});
  EXPECT_EQ(b, std::vector<int>{2});
}

TEST(Subscription, ATokenOutlivingItsHookEndsHarmlessly) {
  Subscription token;
  {
    Hook hook;
    token = hook.Subscribe([](int) {});
  }
  // Active tells that the token has not been ended, not that its hook still lives.
  EXPECT_TRUE(token.Active());
  token.Reset();  // the hook has gone: nothing to take off
  EXPECT_FALSE(token.Active());
}

TEST(Subscription, AListenerMayEndItselfOrALaterOneWhileCalled) {
  Hook hook;
  std::vector<std::string> heard;
  Subscription self;
  Subscription later;
  self = hook.Subscribe([&](int) {
    heard.push_back("self");
    later.Reset();
    self.Reset();
  });
  later = hook.Subscribe([&](int) { heard.push_back("later"); });
  const Subscription last = hook.Subscribe([&](int) { heard.push_back("last"); });
  // The first call reaches self, which ends later before its turn, and then last; the second finds
  // last alone.
  hook.Notify(0);
  hook.Notify(0);
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "last", "last"}));
}

}  // namespace
