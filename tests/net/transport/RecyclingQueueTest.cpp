#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "net/transport/reliable_udp/RecyclingQueue.h"

namespace Net {
namespace {

// The queue beside std::deque under the same seeded run of pushes, pops and removals; elements
// own memory, so a popped one that is not let go, or a move that loses one, shows in the
// comparison or under the sanitizers.
TEST(RecyclingQueueTest, FollowsADequeThroughPushesPopsAndRemovals) {
  struct Case {
    const char* name;
    int pushPercent;  // of the steps; the rest pop or remove
    int removePercent;
  } cases[] = {
      {"growing", 70, 5},
      {"steady", 50, 5},
      {"draining often", 30, 10},
  };
  for (const Case& c : cases) {
    std::mt19937 random(20261228);
    RecyclingQueue<std::unique_ptr<int>> queue;
    std::deque<int> model;
    int next = 0;
    for (int step = 0; step < 5000; ++step) {
      const int draw = static_cast<int>(random() % 100);
      if (draw < c.pushPercent) {
        queue.push_back(std::make_unique<int>(next));
        model.push_back(next++);
      } else if (draw < c.pushPercent + c.removePercent) {
        const int divisor = 2 + static_cast<int>(random() % 5);
        queue.EraseIf([&](const std::unique_ptr<int>& item) { return *item % divisor == 0; });
        std::erase_if(model, [&](int item) { return item % divisor == 0; });
      } else if (!model.empty()) {
        ASSERT_EQ(*queue.front(), model.front()) << c.name << " step " << step;
        queue.pop_front();
        model.pop_front();
      }
      ASSERT_EQ(queue.size(), model.size()) << c.name << " step " << step;
      ASSERT_EQ(queue.empty(), model.empty()) << c.name;
      if (!model.empty()) {
        ASSERT_EQ(*queue.back(), model.back()) << c.name;
      }
    }
    std::vector<int> contents;
    for (const std::unique_ptr<int>& item : queue) contents.push_back(*item);
    EXPECT_EQ(contents, std::vector<int>(model.begin(), model.end())) << c.name;
  }
}

// A popped element is let go at once, not when its slot is reused.
TEST(RecyclingQueueTest, PopLetsTheElementGo) {
  RecyclingQueue<std::shared_ptr<int>> queue;
  const auto first = std::make_shared<int>(1);
  queue.push_back(std::shared_ptr<int>(first));
  queue.push_back(std::make_shared<int>(2));
  EXPECT_EQ(first.use_count(), 2);
  queue.pop_front();
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(*queue.front(), 2);
}

}  // namespace
}  // namespace Net
