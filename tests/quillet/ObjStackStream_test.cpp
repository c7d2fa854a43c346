/*
 * Checks that stacks and queues survive being written and read with their removal order intact,
 * and that damaged or mismatched records are refused. A container's record is a short header
 * followed by the full record of its inner container, so the tests look for that nested record or
 * swap in one of another class. Items are integer buckets, which are freed as they are taken out.
 */
#include "quillet/ObjStackStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quillet/Library.h"
#include "quillet/ObjArray.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjList.h"
#include "quillet/ObjQueue.h"
#include "tests/quillet/IntegerBuckets.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

// Signature, class name and version, then the item class and the compare function by name. It
// stops where the inner list's record must begin.
const char* const StackHeader =
    "54 50 46 30 06 06 'TStack' 01 00 06 0E 'TIntegerBucket' 06 0C 'CompareEqual'";

class ObjStackStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { QuilletLoad(); }

  // Takes ownership of a removed item and frees it on return, even if the cast throws.
  static std::int32_t ValueOf(TObject* Obj) {
    std::unique_ptr<TObject> Owned(Obj);
    return ObjectAs<TIntegerBucket>(Obj).GetInteger();
  }
};

TEST_F(ObjStackStreamTest, StackIsWrittenTopFirstAndPopsInTheSameOrder) {
  TStack Stack(ClassOf<TIntegerBucket>());
  for (std::int32_t V : {1, 2, 3}) Stack.Push(new TIntegerBucket(V));
  const std::string Record = HexText(RecordOf(&Stack));
  // The list's own header and the count 3 come first, then the item pushed last: its value 3 is
  // four bytes, low byte first.
  const std::string Inner = HexText(
      HexBytes("54 50 46 30 06 0E 'TUnorderedList' 01 00 06 0E 'TIntegerBucket' 06 0C 'CompareEqual' 02 03 "
               "54 50 46 30 06 0E 'TIntegerBucket' 01 00 02 04 03 00 00 00"));
  EXPECT_EQ(Record.rfind(HexText(HexBytes(StackHeader)), 0), 0u);
  EXPECT_NE(Record.find(Inner), std::string::npos);
  // Ownership is off while the stack is written, yet the copy must own its items. It is turned on
  // again so that the stack frees its buckets.
  Stack.SetOwnership(false);
  std::unique_ptr<TStack> Read = RoundTrip<TStack>(&Stack);
  Stack.SetOwnership(true);
  EXPECT_TRUE(Read->GetOwnership());
  EXPECT_TRUE(Read->GetInnerList()->GetOwnership());
  std::vector<std::int32_t> Popped;
  while (!Read->QueryEmpty()) Popped.push_back(ValueOf(Read->Pop()));
  EXPECT_EQ(Popped, (std::vector<std::int32_t>{3, 2, 1}));
  ExpectEveryDamageIsClean(RecordOf(&Stack));
}

TEST_F(ObjStackStreamTest, QueuesKeepTheirOrder) {
  TQueue Queue(ClassOf<TIntegerBucket>());
  TPriorityQueue Priority(ClassOf<TIntegerBucket>(), CompareIntegerBucket);
  for (std::int32_t V : {5, 1, 3}) {
    Queue.EnQueue(new TIntegerBucket(V));
    Priority.EnQueue(new TIntegerBucket(V));
  }
  // The same arrivals leave the plain queue as 5, 1, 3 and the priority queue as 1, 3, 5. Both are
  // read back as TQueue, so the class check shows that the record decides what is created.
  const struct {
    TQueue* Written;
    std::vector<std::int32_t> Expected;
  } Cases[] = {{&Queue, {5, 1, 3}}, {&Priority, {1, 3, 5}}};
  for (const auto& C : Cases) {
    std::unique_ptr<TQueue> Read = RoundTrip<TQueue>(C.Written);
    EXPECT_EQ(Read->ClassType(), C.Written->ClassType());
    EXPECT_EQ(Read->GetSize(), 3);
    std::vector<std::int32_t> Left;
    while (!Read->QueryEmpty()) Left.push_back(ValueOf(Read->DeQueue()));
    EXPECT_EQ(Left, C.Expected) << C.Written->ClassName();
    ExpectEveryDamageIsClean(RecordOf(C.Written));
  }
}

// A record made of Header and the record of Inner.
std::vector<std::uint8_t> WithInner(const char* Header, TObject* Inner) {
  // Joins the parts without checking that they belong together, which makes combinations possible
  // that a real container would not write.
  std::vector<std::uint8_t> Record = HexBytes(Header);
  const std::vector<std::uint8_t> InnerRecord = RecordOf(Inner);
  Record.insert(Record.end(), InnerRecord.begin(), InnerRecord.end());
  return Record;
}

TEST_F(ObjStackStreamTest, InnerRecordOfTheWrongClassIsAnInvalidCast) {
  // The containers are all empty, so a refusal can only come from the inner container's class and
  // not from its items.
  TOrderedList Ordered(ClassOf<TIntegerBucket>(), CompareEqual);
  TCircularList Circular(ClassOf<TIntegerBucket>(), CompareEqual);
  TArray Array(ClassOf<TIntegerBucket>(), CompareEqual, 1, 0);
  const char* QueueHeader = "54 50 46 30 06 06 'TQueue' 01 00 06 0E 'TIntegerBucket' 06 0C 'CompareEqual'";
  // The stack takes an unordered list (a circular list is one), a queue any
  // node container.
  EXPECT_THROW(ReadRecord(WithInner(StackHeader, &Ordered)), EInvalidCast);
  EXPECT_THROW(ReadRecord(WithInner(StackHeader, &Array)), EInvalidCast);
  EXPECT_NO_THROW(ReadRecord(WithInner(StackHeader, &Circular)));
  // The same ordered list that the stack refused is accepted here, so the rule belongs to the
  // outer container.
  EXPECT_NO_THROW(ReadRecord(WithInner(QueueHeader, &Ordered)));
  EXPECT_THROW(ReadRecord(WithInner(QueueHeader, &Array)), EInvalidCast);
}

}  // namespace
}  // namespace quillet
