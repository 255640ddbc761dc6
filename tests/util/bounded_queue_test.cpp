// The queue between a producer and a consumer: items in order, never more than its room
// ahead, the producer's failure after its items, and a stop that wakes whoever waits.
#include "util/bounded_queue.h"

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(BoundedQueue, ConsumerGetsEveryItemInOrderAndProducerStaysWithinRoom) {
  constexpr int kItems = 20000;
  constexpr std::size_t kRoom = 3;
  BoundedQueue<int> queue(kRoom);
  std::atomic<int> pushed = 0;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i) {
      ASSERT_TRUE(queue.Push(i));
      pushed.fetch_add(1);
    }
    queue.Finish();
  });
  std::vector<int> taken;
  int most_ahead = 0;
  while (std::optional<int> item = queue.Pop()) {
    // Taken so far (this one included) plus what fits in the room bounds what was pushed.
    most_ahead = std::max(most_ahead, pushed.load() - static_cast<int>(taken.size()));
    taken.push_back(*item);
  }
  producer.join();
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(kItems));
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(taken[static_cast<std::size_t>(i)], i);
  EXPECT_LE(most_ahead, static_cast<int>(kRoom) + 1);
  EXPECT_FALSE(queue.Pop().has_value()) << "a finished queue stays empty";
}

TEST(BoundedQueue, FailureComesAfterTheItemsQueuedBeforeIt) {
  BoundedQueue<int> queue(4);
  ASSERT_TRUE(queue.Push(1));
  ASSERT_TRUE(queue.Push(2));
  queue.Finish(std::make_exception_ptr(std::runtime_error("disk gone")));
  EXPECT_FALSE(queue.Push(3)) << "nothing goes in after the end";
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.TryPop(), 2);
  EXPECT_THROW(queue.Pop(), std::runtime_error);
  EXPECT_THROW(queue.TryPop(), std::runtime_error);
}

TEST(BoundedQueue, FullAndEmptyWithoutWaiting) {
  BoundedQueue<int> queue(1);
  EXPECT_FALSE(queue.TryPop().has_value());
  EXPECT_TRUE(queue.TryPush(7));
  EXPECT_FALSE(queue.TryPush(8)) << "no room";
  EXPECT_EQ(queue.TryPop(), 7);
}

// Closing wakes a producer waiting for room and a consumer waiting for an item, and drops
// what is queued.
TEST(BoundedQueue, CloseReleasesBothSides) {
  BoundedQueue<int> full(1);
  ASSERT_TRUE(full.Push(1));
  std::atomic<bool> push_result = true;
  std::thread producer([&] { push_result = full.Push(2); });
  BoundedQueue<int> empty(1);
  std::optional<int> popped = 0;
  std::thread consumer([&] { popped = empty.Pop(); });
  full.Close();
  empty.Close();
  producer.join();
  consumer.join();
  EXPECT_FALSE(push_result);
  EXPECT_FALSE(popped.has_value());
  EXPECT_FALSE(full.Pop().has_value()) << "a closed queue gives nothing, even what it held";
}

}  // namespace
}  // namespace tamsel
