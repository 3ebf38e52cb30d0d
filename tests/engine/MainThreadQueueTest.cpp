/*
 * Checks that tasks posted to the main-thread queue run inside the director's frame, in posting
 * order and ahead of scheduled updates, and that posts from several threads all arrive. The queue
 * is a process-wide singleton, so each test ends with it empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "support/EngineSandbox.h"

namespace {

using engine::Director;
using engine::MainThreadQueue;

TEST(MainThreadQueue, PostsRunAtTheStartOfTheNextFrameInOrder) {
  test_support::EngineSandbox sandbox;
  Director& director = Director::instance();
  MainThreadQueue& queue = MainThreadQueue::instance();
  std::vector<std::string> log;
  engine::Scene* scene = engine::Scene::create();
  director.runWithScene(scene);
  director.scheduler().scheduleUpdate(scene, [&log](float) { log.push_back("update"); }, 0, false);

  queue.post([&log] { log.push_back("a"); });
  queue.post([&log, &queue] {
    log.push_back("b");
    // Posted during a drain, this waits for the next frame, so a task that keeps posting cannot
    // hold one frame forever.
    queue.post([&log] { log.push_back("posted while draining"); });
  });
  queue.post(nullptr);  // ignored
  EXPECT_TRUE(log.empty());
  director.step();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "update"}));
  director.step();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "update", "posted while draining", "update"}));

  // A posted scene change takes effect in the frame that runs the task.
  engine::Scene* next = engine::Scene::create();
  queue.post([&director, next] { director.replaceScene(next); });
  director.step();
  EXPECT_EQ(director.getRunningScene(), next);

  // Nothing runs while the animation is stopped; a reset drops what waits.
  director.stopAnimation();
  queue.post([&log] { log.push_back("late"); });
  director.step();
  EXPECT_EQ(queue.pending(), 1u);
  director.startAnimation();
  director.reset();
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainThreadQueue, PostsFromManyThreadsAllArriveInEachThreadsOrder) {
  MainThreadQueue& queue = MainThreadQueue::instance();
  constexpr int kThreads = 4;
  constexpr int kEach = 1000;
  // Needs no lock: the posting threads just capture its address, and the tasks that append to it
  // run in drain on this thread.
  std::vector<std::pair<int, int>> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &queue, &seen] {
      for (int i = 0; i < kEach; ++i) queue.post([t, i, &seen] { seen.emplace_back(t, i); });
    });
  }
  size_t ran = 0;
  while (ran < size_t{kThreads * kEach}) ran += queue.drain();  // draining while they post
  for (std::thread& thread : threads) thread.join();
  // All 4 × 1000 tasks have been counted by now, so a further one would be a duplicate.
  EXPECT_EQ(queue.drain(), 0u);
  int next[kThreads] = {};
  // Threads may interleave freely, but the numbers from each must count up from 0 without a gap or
  // repeat.
  for (const auto& [t, i] : seen) EXPECT_EQ(i, next[t]++);
  for (int count : next) EXPECT_EQ(count, kEach);
}

}  // namespace
