/*
 * Checks the stored form of object lists: the exact bytes, the state of a list after reading, and
 * the errors raised for lists or records that cannot be handled. RecordOf turns a list of buckets
 * into bytes, which are compared with a hand-written record or, often after a deliberate change,
 * read back. Classes and compare functions are stored by name, so reading depends on both being
 * registered.
 */
#include "quillet/ObjListStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "quillet/Library.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"
#include "tests/ByteText.h"
#include "tests/quillet/IntegerBuckets.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

class ObjListStreamTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, because a record can only be read when its names
  // are already known.
  static void SetUpTestSuite() {
    QuilletLoad();
    RegisterCompareTens();
  }

  template <class TList>
  static std::unique_ptr<TList> IntegerList(const std::vector<std::int32_t>& Values,
                                            TCompareFunc Compare = CompareIntegerBucket) {
    auto List = std::make_unique<TList>(ClassOf<TIntegerBucket>(), Compare);
    for (std::int32_t V : Values) List->Insert(new TIntegerBucket(V));
    return List;
  }
};

// The part of a stored bucket before its value: 0E is 14, the length of the name, and these 24
// bytes plus a 4-byte value make 28.
const std::string IntegerBucketRecord = "54 50 46 30 06 0E 'TIntegerBucket' 01 00 02 04";

TEST_F(ObjListStreamTest, UnorderedListOfTwoBucketsIsTheDocumented118Bytes) {
  // The list's own part takes 62 bytes: 4 + 16 for its class, 2 for 01 00, 16 for the element
  // class, 22 for the compare function and 2 for the count. Two buckets of 28 bytes make 118. The
  // value -2 is stored low byte first, as FE FF FF FF.
  auto List = IntegerList<TUnorderedList>({5, -2});
  const std::vector<std::uint8_t> Record = RecordOf(List.get());
  ASSERT_EQ(Record.size(), 118u);
  const std::string Expected =
      "54 50 46 30 06 0E 'TUnorderedList' 01 00 06 0E 'TIntegerBucket' 06 14 "
      "'CompareIntegerBucket' 02 02 " +
      IntegerBucketRecord + " 05 00 00 00 " + IntegerBucketRecord + " FE FF FF FF";
  EXPECT_EQ(HexText(Record), HexText(HexBytes(Expected)));
  ExpectEveryDamageIsClean(Record);
}

TEST_F(ObjListStreamTest, EmptyListWritesTheTwoNamesAndTheCountZero) {
  auto List = IntegerList<TUnorderedList>({});
  EXPECT_EQ(HexText(RecordOf(List.get())),
            HexText(HexBytes("54 50 46 30 06 0E 'TUnorderedList' 01 00 06 0E 'TIntegerBucket' 06 14 "
                             "'CompareIntegerBucket' 02 00")));
}

TEST_F(ObjListStreamTest, EveryKindReadsBackItsClassContentsAndOrder) {
  struct TCase {
    std::unique_ptr<TOrderedList> List;
    std::vector<std::int32_t> Expected;
  };
  TCase Cases[] = {{IntegerList<TOrderedList>({3, -1, 7}), {-1, 3, 7}},
                   {IntegerList<TUnorderedList>({3, -1, 7}), {3, -1, 7}},
                   {IntegerList<TCircularList>({3, -1, 7}), {3, -1, 7}}};
  for (TCase& C : Cases) {
    // With ownership off in the source, ownership in the list read back must come from the reader
    // and not from the record.
    C.List->SetOwnership(false);
    std::unique_ptr<TOrderedList> Read = RoundTrip<TOrderedList>(C.List.get());
    EXPECT_EQ(Read->ClassType(), C.List->ClassType());
    EXPECT_EQ(ValuesOf(*Read), C.Expected) << C.List->ClassName();
    EXPECT_TRUE(Read->GetOwnership()) << "read containers own their objects";
    EXPECT_EQ(Read->GetElementClass(), ClassOf<TIntegerBucket>());
    EXPECT_EQ(Read->GetCompareFunc(), &CompareIntegerBucket);
    // Restored so that the source list frees its buckets when Cases goes away.
    C.List->SetOwnership(true);
  }
}

TEST_F(ObjListStreamTest, CircularListWritesEachObjectOnceAndStopsOnTheLast) {
  auto List = IntegerList<TCircularList>({1, 2, 3});
  // The tail of a ring leads back to the head, so the walk must end by position and not by a
  // missing next node.
  const std::string Record = HexText(RecordOf(List.get()));
  EXPECT_NE(Record.find(HexText(HexBytes("06 0E 'TIntegerBucket' 06 14 'CompareIntegerBucket' 02 03 54"))),
            std::string::npos);
  EXPECT_EQ(ObjectAs<TIntegerBucket>(List->GetCurrentObj()).GetInteger(), 3);
}

TEST_F(ObjListStreamTest, EqualObjectsOfAnOrderedListComeBackReversed) {
  // Both values have the same tens, and an equal object goes in front of the existing one. The
  // record therefore holds 22, 21, and inserting in that order while reading gives 21, 22.
  auto List = IntegerList<TOrderedList>({21, 22}, CompareTens);
  ASSERT_EQ(ValuesOf(*List), (std::vector<std::int32_t>{22, 21}));  // the newest first
  EXPECT_EQ(ValuesOf(*RoundTrip<TOrderedList>(List.get())), (std::vector<std::int32_t>{21, 22}));
}

TEST_F(ObjListStreamTest, CloneIsDeepAndObjectsEqualSeesTheClass) {
  auto List = IntegerList<TUnorderedList>({1, 2});
  std::unique_ptr<TObject> Copy = CloneObj(List.get());
  auto& Clone = ObjectAs<TUnorderedList>(Copy.get());
  EXPECT_NE(Clone.GetNthObj(1), List->GetNthObj(1));
  EXPECT_TRUE(ObjectsEqual(List.get(), &Clone));
  auto Ordered = IntegerList<TOrderedList>({1, 2});
  EXPECT_FALSE(ObjectsEqual(List.get(), Ordered.get()));
}

TEST_F(ObjListStreamTest, ElementClassThatIsNotStreamableIsWrittenButNotRead) {
  TUnorderedList List(ClassOf<TObject>(), CompareEqual);
  List.Insert(new TIntegerBucket(1));
  const std::vector<std::uint8_t> Record = RecordOf(&List);
  EXPECT_THROW(ReadRecord(Record), EClassNotRegistered);
}

TEST_F(ObjListStreamTest, UnregisteredCompareFunctionCannotBeWritten) {
  auto List = IntegerList<TUnorderedList>({1}, [](TObject*, TObject*) { return cmpEqual; });
  TObjectStream Stream(new TMemoryStream);
  try {
    Stream.WriteObject(List.get());
    ADD_FAILURE();
  } catch (const ECompareFuncNotRegistered& E) {
    EXPECT_EQ(E.Message(), "Compare function not registered");
  }
  // The name lookup has to fail before the first byte is written, so no partial record stays in
  // the stream.
  EXPECT_EQ(Stream.GetStream().GetSize(), 0);
}

// Replaces the first occurrence of From by To (of the same length) in a
// record.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> Record, const std::string& From,
                                  const std::string& To, int Occurrence = 1) {
  auto At = Record.begin();
  for (int K = 0; K < Occurrence; ++K) {
    // Each further search starts one byte after the previous match. The overwrite leaves the
    // length byte before a name as it was, hence the equal lengths.
    At = std::search(K == 0 ? Record.begin() : At + 1, Record.end(), From.begin(), From.end());
    EXPECT_NE(At, Record.end()) << From;
  }
  std::copy(To.begin(), To.end(), At);
  return Record;
}

TEST_F(ObjListStreamTest, StoredFailuresRaiseTheirKinds) {
  TUnorderedList Bytes(ClassOf<TByteBucket>(), CompareByteBucket);
  Bytes.Insert(new TByteBucket(1));
  const std::vector<std::uint8_t> Record = RecordOf(&Bytes);
  EXPECT_THROW(ReadRecord(Patched(Record, "TByteBucket", "TByteBuckeX")), EClassNotRegistered);
  EXPECT_THROW(ReadRecord(Patched(Record, "CompareByteBucket", "CompareByteBuckeX")),
               ECompareFuncNotRegistered);
  // The child is a registered class that the list does not accept.
  EXPECT_THROW(ReadRecord(Patched(Record, "TByteBucket", "TCharBucket", 2)), EInvalidObjectType);
  // A count beyond what the record holds.
  std::vector<std::uint8_t> Counted = Record;
  // The count 1 is found together with the 54 that opens the child, as 01 alone also occurs
  // earlier. Raised to 7F, it promises 127 children, and the bytes run out after the first.
  const std::vector<std::uint8_t> Count = HexBytes("02 01 54");
  auto At = std::search(Counted.begin(), Counted.end(), Count.begin(), Count.end());
  ASSERT_NE(At, Counted.end());
  *(At + 1) = 0x7F;
  EXPECT_THROW(ReadRecord(Counted), EReadError);
}

TEST_F(ObjListStreamTest, ListsOfListsRoundTrip) {
  TUnorderedList Outer(ClassOf<TOrderedList>(), CompareEqual);
  // The outer list accepts a circular list as a descendant of its element class, and release hands
  // each inner list over to it.
  Outer.Insert(IntegerList<TCircularList>({4, 5}).release());
  Outer.Insert(IntegerList<TOrderedList>({9, 8}).release());
  std::unique_ptr<TUnorderedList> Read = RoundTrip<TUnorderedList>(&Outer);
  ASSERT_EQ(Read->GetSize(), 2);
  EXPECT_EQ(ValuesOf(ObjectAs<TCircularList>(Read->GetNthObj(1))), (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(ValuesOf(ObjectAs<TOrderedList>(Read->GetNthObj(2))), (std::vector<std::int32_t>{8, 9}));
  EXPECT_TRUE(ObjectsEqual(&Outer, Read.get()));
}

}  // namespace
}  // namespace quillet
