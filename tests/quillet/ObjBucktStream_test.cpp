/*
 * Checks how buckets are written to object streams and read back. Record bytes are compared with
 * literal hex, buckets go through RoundTrip and are compared by class, size and data, and
 * hand-written records cover stored sizes that do not match the bytes behind them. The suite setup
 * loads the library before any test looks up a class or a compare function by name.
 */
#include "quillet/ObjBucktStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "quillet/Library.h"
#include "quillet/ObjBuckt.h"
#include "tests/ByteText.h"
#include "tests/quillet/StreamTesting.h"

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

class ObjBucktStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { QuilletLoad(); }
};

// The record of a bucket without its header.
std::string PayloadOf(TObject* Obj) {
  const std::vector<std::uint8_t> Record = RecordOf(Obj);
  // Signature of 4 bytes, tag and length byte of the class name, the name itself, then 2 more
  // bytes: 4 + 2 + 7 + 2 = 15 for 'TBucket'. The sum holds as long as the length of the name fits
  // one byte.
  const std::size_t Header = 4 + 2 + Obj->ClassName().size() + 2;
  return HexText(
      std::vector<std::uint8_t>(Record.begin() + static_cast<std::ptrdiff_t>(Header), Record.end()));
}

// Size 4 is stored as tag 02 and one byte, size 300 as tag 03 and two bytes, low byte first:
// 0x012C gives 2C 01. The Real begins with its exponent byte: 0x91 - 129 = 16, and 2^16 times
// 1.52587890625 is 100000.
TEST_F(ObjBucktStreamTest, PayloadIsTheSizeThenTheMachineForm) {
  TIntegerBucket Five(5);
  EXPECT_EQ(PayloadOf(&Five), "02 04 05 00 00 00");
  TRealBucket Real(quillet::Real(100000.0L));
  EXPECT_EQ(PayloadOf(&Real), "02 06 91 00 00 00 50 43");
  TBucket Empty(0);
  EXPECT_EQ(PayloadOf(&Empty), "02 00");
  TBucket Large(300);
  EXPECT_EQ(PayloadOf(&Large).substr(0, 8), "03 2C 01");
}

TEST_F(ObjBucktStreamTest, EveryBucketClassReadsBackWithItsBytes) {
  std::vector<std::unique_ptr<TBucket>> Buckets;
  Buckets.push_back(std::make_unique<TBucket>(3, "abc"));
  Buckets.push_back(std::make_unique<TShortIntBucket>(-5));
  Buckets.push_back(std::make_unique<TIntegerBucket>(-70000));
  Buckets.push_back(std::make_unique<TLongIntBucket>(123456));
  Buckets.push_back(std::make_unique<TByteBucket>(255));
  Buckets.push_back(std::make_unique<TWordBucket>(65535));
  Buckets.push_back(std::make_unique<TCharBucket>('q'));
  Buckets.push_back(std::make_unique<TBooleanBucket>(true));
  Buckets.push_back(std::make_unique<TWordBoolBucket>(7));
  Buckets.push_back(std::make_unique<TLongBoolBucket>(0x10000));
  Buckets.push_back(std::make_unique<TRealBucket>(Real(-2.5L)));
  Buckets.push_back(std::make_unique<TDateTimeBucket>(45000.25));
  Buckets.push_back(std::make_unique<TSingleBucket>(1.5f));
  Buckets.push_back(std::make_unique<TDoubleBucket>(-0.1));
  Buckets.push_back(std::make_unique<TExtendedBucket>(1.0L / 3));
  Buckets.push_back(std::make_unique<TCompBucket>(INT64_MIN + 1));
  for (const auto& Bucket : Buckets) {
    std::unique_ptr<TBucket> Read = RoundTrip<TBucket>(Bucket.get());
    EXPECT_EQ(Read->ClassType(), Bucket->ClassType());
    // A wrong size ends the test here, before bytes of blocks of different length are compared.
    ASSERT_EQ(Read->GetDataSize(), Bucket->GetDataSize()) << Bucket->ClassName();
    EXPECT_EQ(HexText(Read->GetDataBytes(), Read->GetDataSize()),
              HexText(Bucket->GetDataBytes(), Bucket->GetDataSize()))
        << Bucket->ClassName();
  }
  // Index 14 is the TExtendedBucket, so a bucket inserted earlier in the list shifts it. One third
  // has no exact binary form, so a detour through double would lose digits and fail here.
  EXPECT_EQ(RoundTrip<TExtendedBucket>(Buckets[14].get())->GetExtended(), 1.0L / 3);
}

TEST_F(ObjBucktStreamTest, StoredSizesAreCheckedAgainstTheRecord) {
  // Size 0x7FFF with four bytes behind it.
  EXPECT_THROW(ReadRecord(HexBytes("54 50 46 30 06 07 'TBucket' 01 00 03 FF 7F 01 02 03 04")), EReadError);
  // Only the low 16 bits count: 0x10002 is two bytes.
  std::unique_ptr<TObject> Read =
      ReadRecord(HexBytes("54 50 46 30 06 07 'TBucket' 01 00 04 02 00 01 00 AA BB"));
  // The stored bytes 02 00 01 00 are 0x00010002; the low 16 bits give 2, which leaves AA BB as the
  // data.
  EXPECT_EQ(ObjectAs<TBucket>(Read.get()).GetDataSize(), 2);
  TDoubleBucket Double(2.0);
  ExpectEveryDamageIsClean(RecordOf(&Double));
}

TEST_F(ObjBucktStreamTest, TheBucketCompareFunctionsAreRegisteredByName) {
  const struct {
    const char* Name;
    TCompareFunc Func;
  } Cases[] = {{"CompareShortIntBucket", CompareShortIntBucket},
               {"CompareIntegerBucket", CompareIntegerBucket},
               {"CompareRealBucket", CompareRealBucket},
               {"CompareCompBucket", CompareCompBucket}};
  for (const auto& C : Cases) {
    // Both directions are needed: writing turns a function into its name, reading turns the name
    // back into the function.
    EXPECT_EQ(GetCompareFunc(C.Name), C.Func);
    EXPECT_EQ(GetCompareFuncName(C.Func), C.Name);
  }
  TObjectStream Stream(new TMemoryStream);
  TMemoryStream Scratch;
  TObjectWriter Writer(Stream, Scratch);
  TObject NotABucket;
  EXPECT_THROW(WriteBucket(&NotABucket, Writer), EInvalidCast);
}

}  // namespace
}  // namespace quillet
