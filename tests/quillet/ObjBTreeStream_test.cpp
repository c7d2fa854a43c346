/*
 * Streams trees of integer buckets out and back and checks that order, compare function and search
 * still work on the copy, then feeds damaged records to the reader. The suite setup registers the
 * compare function once, before a tree is streamed.
 */
#include "quillet/ObjBTreeStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quillet/Library.h"
#include "quillet/ObjBTree.h"
#include "quillet/ObjBuckt.h"
#include "tests/quillet/IntegerBuckets.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

class ObjBTreeStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    QuilletLoad();
    RegisterCompareTens();
  }
  static std::unique_ptr<TBinaryTree> Tree(const std::vector<std::int32_t>& Values, TCompareFunc Compare) {
    auto Result = std::make_unique<TBinaryTree>(ClassOf<TIntegerBucket>(), Compare);
    for (std::int32_t V : Values) Result->Insert(new TIntegerBucket(V));
    return Result;
  }
};

TEST_F(ObjBTreeStreamTest, WritesInTraversalOrderAndReadsBackEqualObjectsInOrder) {
  auto Written = Tree({50, 21, 70, 22, 10, 23}, CompareTens);
  const std::vector<std::int32_t> Order = {10, 21, 22, 23, 50, 70};
  ASSERT_EQ(ValuesOf(*Written), Order);
  // Written as a non-owning tree, so the owning state expected of the copy below can't have come
  // from this flag.
  Written->SetOwnership(false);
  std::unique_ptr<TBinaryTree> Read = RoundTrip<TBinaryTree>(Written.get());
  // Turned back on so that the written tree frees its buckets at the end of the test.
  Written->SetOwnership(true);
  EXPECT_EQ(ValuesOf(*Read), Order);
  EXPECT_TRUE(Read->GetOwnership());
  EXPECT_EQ(Read->GetCompareFunc(), &CompareTens);
  EXPECT_TRUE(ObjectsEqual(Written.get(), Read.get()));
  auto Found = std::make_unique<TIntegerBucket>(22);
  // 21, 22 and 23 count as equal here, so occurrence 2 is 22 only if the order inside the node
  // survived.
  EXPECT_TRUE(Read->Search(Found.get(), 2));
  EXPECT_EQ(ObjectAs<TIntegerBucket>(Read->GetCurrentObj()).GetInteger(), 22);
}

TEST_F(ObjBTreeStreamTest, DamagedTreeRecordsFailCleanly) {
  ExpectEveryDamageIsClean(RecordOf(Tree({2, 1, 3}, CompareIntegerBucket).get()));
}

}  // namespace
}  // namespace quillet
