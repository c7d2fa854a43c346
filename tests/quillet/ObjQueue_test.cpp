#include "quillet/ObjQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quillet/ObjBTree.h"
#include "tests/quillet/Tracked.h"

// The queue's contract shared with the stack is tested in ObjStack_test.

namespace quillet {
namespace {

using test::CompareTracked;
using test::TextOf;
using test::TTracked;

// Equal priorities leave in arrival order, also when interleaved with
// others and after the node of the least key is freed and refilled.
TEST(PriorityQueueTest, EqualPrioritiesLeaveInArrivalOrder) {
  {
    TPriorityQueue Queue(ClassOf<TTracked>(), CompareTracked);
    for (const char* Tag : {"2x", "1p", "2y", "1q", "3z", "1r"}) Queue.EnQueue(new TTracked(Tag));
    std::vector<std::string> Order;
    for (int K = 0; K < 4; ++K) {
      std::unique_ptr<TObject> Obj(Queue.DeQueue());
      Order.push_back(TextOf(Obj.get()));
    }
    Queue.EnQueue(new TTracked("1s"));
    Queue.EnQueue(new TTracked("2w"));
    while (!Queue.QueryEmpty()) {
      std::unique_ptr<TObject> Obj(Queue.DeQueue());
      Order.push_back(TextOf(Obj.get()));
    }
    EXPECT_EQ(Order, (std::vector<std::string>{"1p", "1q", "1r", "2x", "1s", "2y", "2w", "3z"}));
  }
  EXPECT_EQ(TTracked::Live(), 0);
}

TEST(PriorityQueueTest, InnerContainerIsATreeWithTheQueuesCompareFunction) {
  TPriorityQueue Queue(ClassOf<TTracked>(), CompareTracked);
  EXPECT_TRUE(Queue.GetInnerList()->InheritsFrom(ClassOf<TBinaryTree>()));
  EXPECT_EQ(Queue.GetInnerList()->GetCompareFunc(), &CompareTracked);
  EXPECT_EQ(Queue.GetCompareFunc(), &CompareTracked);
  EXPECT_TRUE(Queue.InheritsFrom(ClassOf<TQueue>()));
  EXPECT_EQ(ClassOf<TQueue>()->ClassParent(), ClassOf<TContainer>());
  EXPECT_EQ(ClassOf<TStack>()->ClassParent(), ClassOf<TContainer>());
}

}  // namespace
}  // namespace quillet
