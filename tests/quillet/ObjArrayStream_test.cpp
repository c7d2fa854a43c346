/*
 * Checks how a TArray is written to a record and read back. Some tests build an array by hand and
 * send it through a round trip. Others spell out a record in hex, with names as quoted text, to
 * give the reader fields that contradict the objects or lie outside the valid range. The fixture's
 * Record supplies the fixed head of such a record, so a test states only the fields under study
 * and the child objects.
 */
#include "quillet/ObjArrayStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quillet/Library.h"
#include "quillet/ObjArray.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjCmp.h"
#include "tests/ByteText.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

class ObjArrayStreamTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, so no test has to load the library itself.
  static void SetUpTestSuite() { QuilletLoad(); }

  // Inserts in the order given, so descending Values leave the array marked unsorted.
  static std::unique_ptr<TArray> IntegerArray(std::int32_t Capacity, std::int32_t Delta,
                                              const std::vector<std::int32_t>& Values) {
    auto Array = std::make_unique<TArray>(ClassOf<TIntegerBucket>(), CompareIntegerBucket, Capacity, Delta);
    for (std::int32_t V : Values) Array->Insert(new TIntegerBucket(V));
    return Array;
  }
  // Positions run from 1 up to and including the size.
  static std::vector<std::int32_t> ValuesOf(const TArray& Array) {
    std::vector<std::int32_t> Values;
    for (TArrayIndex P = 1; P <= Array.GetSize(); ++P)
      Values.push_back(ObjectAs<TIntegerBucket>(Array.GetObj(P)).GetInteger());
    return Values;
  }
  // The array's record with its count, capacity, growth step and sorted
  // flag replaced.
  static std::vector<std::uint8_t> Record(const std::string& Fields, const std::string& Children = "") {
    return HexBytes("54 50 46 30 06 06 'TArray' 01 00 06 0E 'TIntegerBucket' 06 14 'CompareIntegerBucket' " +
                    Fields + " " + Children);
  }
};

const std::string Five = "54 50 46 30 06 0E 'TIntegerBucket' 01 00 02 04 05 00 00 00";
const std::string Three = "54 50 46 30 06 0E 'TIntegerBucket' 01 00 02 04 03 00 00 00";

TEST_F(ObjArrayStreamTest, PayloadIsContainerPartCountCapacityStepFlagAndObjects) {
  auto Array = IntegerArray(10, 5, {3, 5});
  // The fields read as count 2, capacity 10 (0A), step 5 and the sorted flag.
  EXPECT_EQ(HexText(RecordOf(Array.get())), HexText(Record("02 02 02 0A 02 05 09", Three + " " + Five)));
  std::unique_ptr<TArray> Read = RoundTrip<TArray>(Array.get());
  EXPECT_EQ(Read->GetCapacity(), 10);
  EXPECT_EQ(Read->GetDelta(), 5);
  EXPECT_TRUE(Read->QuerySorted());
  EXPECT_EQ(ValuesOf(*Read), (std::vector<std::int32_t>{3, 5}));
  EXPECT_TRUE(Read->GetOwnership());
  ExpectEveryDamageIsClean(RecordOf(Array.get()));
}

TEST_F(ObjArrayStreamTest, SortedFlagComesBackOffButNeverTurnsOn) {
  auto Array = IntegerArray(4, 0, {5, 3});
  ASSERT_FALSE(Array->QuerySorted());
  EXPECT_FALSE(RoundTrip<TArray>(Array.get())->QuerySorted());
  // A record that claims sorted objects in descending order.
  std::unique_ptr<TObject> Read = ReadRecord(Record("02 02 02 04 02 00 09", Five + " " + Three));
  // The claim is tested against the objects: 5 stands before 3, so the flag must come out false.
  EXPECT_FALSE(ObjectAs<TArray>(Read.get()).QuerySorted());
  // An empty array stored unsorted stays unsorted.
  Read = ReadRecord(Record("02 00 02 04 02 00 08"));
  // A new empty array is sorted, so false can only come from the stored flag.
  EXPECT_FALSE(ObjectAs<TArray>(Read.get()).QuerySorted());
}

TEST_F(ObjArrayStreamTest, StoredCapacitiesOutsideTheRangeAreRefusedBeforeAllocating) {
  for (const char* Capacity : {"02 00", "02 FF", "04 00 00 00 20", "04 FF FF FF 7F"}) {
    try {
      // The count is 0, so an excess of objects cannot be the reason for the refusal.
      ReadRecord(Record(std::string("02 00 ") + Capacity + " 02 00 09"));
      ADD_FAILURE() << Capacity;
    } catch (const EInvalidArrayCapacity& E) {
      EXPECT_EQ(E.Message(), "Invalid array capacity in TArray");
    }
  }
  // A reader of untrusted records may lower the limit.
  TObjectStream Stream(new TMemoryStream);
  Stream.FMaxStoredCapacity = 100;
  // 7F asks for a capacity of 127, over the limit of 100 set above.
  testing::Fill(static_cast<TMemoryStream&>(Stream.GetStream()), Record("02 00 02 7F 02 00 09"));
  EXPECT_THROW(Stream.ReadObject(), EInvalidArrayCapacity);
}

TEST_F(ObjArrayStreamTest, MoreObjectsThanAFixedCapacityIsTheArraysOwnError) {
  // Two objects with capacity 1 and step 0 leave no slot for the second.
  EXPECT_THROW(ReadRecord(Record("02 02 02 01 02 00 09", Three + " " + Five)), EContainerIsFull);
  // With a growth step the array grows as it would when filled by hand.
  std::unique_ptr<TObject> Read = ReadRecord(Record("02 02 02 01 02 01 09", Three + " " + Five));
  // Step 1 lets the second object raise the capacity from 1 to 2.
  EXPECT_EQ(ObjectAs<TArray>(Read.get()).GetCapacity(), 2);
}

TEST_F(ObjArrayStreamTest, ArraysOfArraysRoundTrip) {
  TArray Rows(ClassOf<TArray>(), CompareEqual, 2, 0);
  // release hands the row over to Rows, which owns its objects.
  Rows.Insert(IntegerArray(1, 0, {7}).release());
  Rows.Insert(IntegerArray(3, 2, {}).release());
  std::unique_ptr<TArray> Read = RoundTrip<TArray>(&Rows);
  EXPECT_TRUE(ObjectsEqual(&Rows, Read.get()));
  // The second row is empty, so its capacity of 3 must come from its own nested record.
  EXPECT_EQ(ObjectAs<TArray>(Read->GetObj(2)).GetCapacity(), 3);
}

}  // namespace
}  // namespace quillet
