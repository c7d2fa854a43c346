/*
 * Checks that hash tables, string tables and string combos survive the object stream. A table's
 * record names its element class, compare function and hash function, so the functions must be
 * registered before a table can be written or read. The tests compare the start of a record with
 * literal bytes, read the record back, and feed in hand-made records with unknown names, bad sizes
 * or a wrong inner table.
 */
#include "quillet/ObjHashStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quillet/Library.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjHash.h"
#include "quillet/StrTable.h"
#include "tests/quillet/IntegerBuckets.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

// Has to be a named function at a fixed address: the registry maps this pointer to its name and
// back.
std::int32_t IntegerBucketHash(TObject* Obj, std::int32_t TableSize) {
  return IntegerHash(ObjectAs<TIntegerBucket>(Obj).GetInteger(), TableSize);
}

class ObjHashStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    QuilletLoad();
    // SetUpTestSuite runs again when the tests are repeated in one process; the static flag keeps
    // the function from being registered a second time.
    static bool Registered = false;
    if (!Registered) RegisterHashFunction("IntegerBucketHash", IntegerBucketHash);
    Registered = true;
  }
  // The objects are inserted in the order given, which is also their order within a chain.
  static std::unique_ptr<THashTable> Table(std::int32_t Size, const std::vector<std::int32_t>& Values,
                                           THashFunc Hash = IntegerBucketHash) {
    auto Result = std::make_unique<THashTable>(ClassOf<TIntegerBucket>(), CompareIntegerBucket, Hash, Size);
    for (std::int32_t V : Values) Result->Insert(new TIntegerBucket(V));
    return Result;
  }
  // Builds a record up to and including the compare function's name. Fields continues with the
  // object count, the hash function's name and the table size, then the objects if there are any.
  static std::vector<std::uint8_t> Record(const std::string& Fields) {
    return HexBytes(
        "54 50 46 30 06 0A 'THashTable' 01 00 06 0E 'TIntegerBucket' 06 14 'CompareIntegerBucket' " + Fields);
  }
};

// In 7 slots 3, 10, 17, -4 and 24 all leave remainder 3 and share slot 4, while 4 goes to slot 5.
// One long chain and one short one make a changed order within a chain visible.
TEST_F(ObjHashStreamTest, EveryObjectComesBackInItsChainAndPlace) {
  auto Written = Table(7, {3, 10, 17, 4, -4, 24});
  const std::vector<std::int32_t> Walk = ValuesOf(*Written);
  const std::vector<std::uint8_t> Bytes = RecordOf(Written.get());
  // rfind with start 0 can only match at the beginning, so this reads "starts with". The fields
  // say 6 objects, a name of 0x11 = 17 characters, table size 7.
  EXPECT_EQ(HexText(Bytes).rfind(HexText(Record("02 06 06 11 'IntegerBucketHash' 02 07")), 0), 0u);
  std::unique_ptr<THashTable> Read = RoundTrip<THashTable>(Written.get());
  EXPECT_EQ(Read->GetTableSize(), 7);
  EXPECT_EQ(Read->GetSize(), 6);
  EXPECT_EQ(Read->GetHashFunc(), &IntegerBucketHash);
  EXPECT_EQ(ValuesOf(*Read), Walk);  // by slot, then chain order: same chains, same places
  TIntegerBucket Sought(17);
  EXPECT_NE(Read->Search(&Sought, 1), nullptr);
  ExpectEveryDamageIsClean(Bytes);
}

TEST_F(ObjHashStreamTest, HashFunctionsMustBeRegistered) {
  // The unregistered function works for inserting; its name is needed only when the table is
  // written.
  auto Unnamed = Table(3, {1}, [](TObject*, std::int32_t) { return 1; });
  TObjectStream Stream(new TMemoryStream);
  try {
    Stream.WriteObject(Unnamed.get());
    ADD_FAILURE();
  } catch (const EHashFuncNotRegistered& E) {
    EXPECT_EQ(E.Message(), "Hash function not registered");
  }
  // The failure leaves the stream empty: not even the signature of the record has been written.
  EXPECT_EQ(Stream.GetStream().GetSize(), 0);
  EXPECT_THROW(ReadRecord(Record("02 00 06 05 'NoSuc' 02 07")), EHashFuncNotRegistered);
}

TEST_F(ObjHashStreamTest, StoredTableSizesOutsideTheRangeAreRefused) {
  // The sizes are 0, -2 (the byte FE is signed) and 0x20000000, which lies above the largest array
  // index.
  for (const char* Size : {"02 00", "02 FE", "04 00 00 00 20"}) {
    try {
      ReadRecord(Record(std::string("02 00 06 11 'IntegerBucketHash' ") + Size));
      ADD_FAILURE() << Size;
    } catch (const EInvalidArrayCapacity& E) {
      EXPECT_EQ(E.Message(), "Invalid array capacity in TArray");
    }
  }
}

TEST_F(ObjHashStreamTest, StringTableReadsBackThroughItsInnerTable) {
  TStringTable Written(5);
  Written.Insert("alpha", new TIntegerBucket(1));
  Written.Insert("beta", nullptr);
  Written.Insert("alpha", new TIntegerBucket(2));
  const std::vector<std::uint8_t> Bytes = RecordOf(&Written);
  // One child record and nothing else: the inner hash table.
  EXPECT_EQ(HexText(Bytes).rfind(HexText(HexBytes("54 50 46 30 06 0C 'TStringTable' 01 00 54 50 46 30 06 0A "
                                                  "'THashTable' 01 00 06 0C 'TStringCombo' 06 12 "
                                                  "'CompareStringCombo' 02 03 06 0E 'StringHashFunc' 02 05")),
                                 0),
            0u);
  std::unique_ptr<TStringTable> Read = RoundTrip<TStringTable>(&Written);
  EXPECT_EQ(Read->GetSize(), 3);
  // The outer table reports neither an element class nor ownership; in the record the element
  // class 'TStringCombo' belongs to the inner table.
  EXPECT_EQ(Read->GetElementClass(), nullptr);
  EXPECT_FALSE(Read->GetOwnership());
  // The second "alpha" is the younger one, so equal keys have kept their order.
  EXPECT_EQ(ObjectAs<TIntegerBucket>(Read->Search("alpha", 2)->GetObj()).GetInteger(), 2);
  EXPECT_EQ(Read->Search("beta", 1)->GetObj(), nullptr);
  EXPECT_TRUE(ObjectsEqual(&Written, Read.get()));
  ExpectEveryDamageIsClean(Bytes);
}

TEST_F(ObjHashStreamTest, StringTableRefusesAnInnerTableOfOtherObjects) {
  auto Inner = Table(3, {1});
  std::vector<std::uint8_t> Bytes = HexBytes("54 50 46 30 06 0C 'TStringTable' 01 00");
  const std::vector<std::uint8_t> InnerRecord = RecordOf(Inner.get());
  Bytes.insert(Bytes.end(), InnerRecord.begin(), InnerRecord.end());
  // The inner record is valid by itself; it is refused because its elements are integer buckets
  // and not string combos.
  EXPECT_THROW(ReadRecord(Bytes), EInvalidCast);
}

TEST_F(ObjHashStreamTest, StringCombosCarryTheirObject) {
  TStringCombo Bare("abc", nullptr);
  // The final 08 stands in the place of the object and means there is none.
  EXPECT_EQ(HexText(RecordOf(&Bare)),
            HexText(HexBytes("54 50 46 30 06 0C 'TStringCombo' 01 00 06 03 'abc' 08")));
  TStringCombo Full("k", new TIntegerBucket(9));
  std::unique_ptr<TStringCombo> Read = RoundTrip<TStringCombo>(&Full);
  EXPECT_EQ(Read->GetString(), "k");
  EXPECT_TRUE(Read->GetOwnsObj());
  EXPECT_EQ(ObjectAs<TIntegerBucket>(Read->GetObj()).GetInteger(), 9);
  ExpectEveryDamageIsClean(RecordOf(&Full));
}

}  // namespace
}  // namespace quillet
