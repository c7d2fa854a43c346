// A record may state a capacity or table size far beyond the elements it
// holds (a damaged or hostile one: 62 bytes asked for a 4 GB block, 79
// bytes for 536,870,911 chains). Reading allocates as the elements arrive,
// so the bytes allocated follow the bytes read; and a caller may lower the
// limit in every reading entry point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>

#include "quillet/Library.h"
#include "quillet/ObjArray.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjHash.h"
#include "quillet/ObjPerst.h"
#include "tests/quillet/StreamTesting.h"

namespace {
// Bytes asked of operator new while Counting is set.
bool Counting = false;
std::size_t BytesAllocated = 0;
}  // namespace

// Out of line, so that the compiler does not pair the malloc and free it
// sees inside with the new and delete expressions of the callers.
[[gnu::noinline]] void* operator new(std::size_t Size) {
  if (Counting) BytesAllocated += Size;
  if (void* Block = std::malloc(Size == 0 ? 1 : Size)) return Block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* Block) noexcept { std::free(Block); }
[[gnu::noinline]] void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }

namespace quillet {
namespace {

using namespace quillet::testing;  // NOLINT: the stream test helpers

std::int32_t BucketHash(TObject* Obj, std::int32_t TableSize) {
  return IntegerHash(ObjectAs<TIntegerBucket>(Obj).GetInteger(), TableSize);
}

class StoredCapacity : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    QuilletLoad();
    static const bool Registered = [] {
      RegisterHashFunction("StoredCapacityBucketHash", BucketHash);
      return true;
    }();
    (void)Registered;
  }
  // Bytes allocated while reading the record of Obj back.
  static std::size_t BytesToRead(TObject* Obj, std::unique_ptr<TObject>& Read) {
    const std::vector<std::uint8_t> Record = RecordOf(Obj);
    BytesAllocated = 0;
    Counting = true;
    Read = ReadRecord(Record);
    Counting = false;
    return BytesAllocated;
  }
  static std::unique_ptr<TArray> WideArray(std::int32_t Capacity) {
    auto Array = std::make_unique<TArray>(ClassOf<TIntegerBucket>(), CompareIntegerBucket, 1, 1);
    Array->Insert(new TIntegerBucket(7));
    Array->Insert(new TIntegerBucket(8));
    Array->SetCapacity(Capacity);
    return Array;
  }
};

TEST_F(StoredCapacity, AnArrayAllocatesForItsElementsNotItsCapacity) {
  const auto Array = WideArray(TArrayIndexMax);
  std::unique_ptr<TObject> Read;
  EXPECT_LT(BytesToRead(Array.get(), Read), 64u * 1024);
  auto& Copy = ObjectAs<TArray>(Read.get());
  EXPECT_EQ(Copy.GetCapacity(), TArrayIndexMax);
  ASSERT_EQ(Copy.GetSize(), 2);
  Copy.Insert(new TIntegerBucket(9));
  EXPECT_EQ(ObjectAs<TIntegerBucket>(Copy.GetObj(3)).GetInteger(), 9);
}

TEST_F(StoredCapacity, AHashTableMakesChainsOnlyForItsElements) {
  THashTable Table(ClassOf<TIntegerBucket>(), CompareIntegerBucket, BucketHash, TArrayIndexMax);
  Table.Insert(new TIntegerBucket(3));
  Table.Insert(new TIntegerBucket(TArrayIndexMax - 1));
  std::unique_ptr<TObject> Read;
  EXPECT_LT(BytesToRead(&Table, Read), 64u * 1024);
  auto& Copy = ObjectAs<THashTable>(Read.get());
  EXPECT_EQ(Copy.GetTableSize(), TArrayIndexMax);
  EXPECT_EQ(Copy.GetSize(), 2);
  TIntegerBucket Sought(3);
  EXPECT_NE(Copy.Search(&Sought, 1), nullptr);
}

// Objects that each go to a slot of their own, 1024 slots apart, in the
// largest table: reading them allocates a bounded number of bytes per byte
// of the record (an integer bucket's record is 28 bytes; the bucket, its
// node, its chain and the chain's place in the table take about 200).
TEST_F(StoredCapacity, AHashTableOfScatteredObjectsAllocatesInProportionToItsRecord) {
  constexpr std::int32_t Count = 4096;
  THashTable Table(ClassOf<TIntegerBucket>(), CompareIntegerBucket, BucketHash, TArrayIndexMax);
  for (std::int32_t I = 0; I < Count; ++I) Table.Insert(new TIntegerBucket(I * 1024));
  const std::size_t RecordBytes = RecordOf(&Table).size();
  std::unique_ptr<TObject> Read;
  EXPECT_LT(BytesToRead(&Table, Read), 12 * RecordBytes) << RecordBytes << " bytes of record";
  auto& Copy = ObjectAs<THashTable>(Read.get());
  ASSERT_EQ(Copy.GetSize(), Count);
  for (const std::int32_t Value : {0, 1024, (Count - 1) * 1024}) {
    TIntegerBucket Sought(Value);
    EXPECT_NE(Copy.Search(&Sought, 1), nullptr) << Value;
  }
}

TEST_F(StoredCapacity, EveryReadingEntryPointTakesALowerLimit) {
  const auto Array = WideArray(1000);
  EXPECT_THROW(CloneObj(Array.get(), 999), EInvalidArrayCapacity);
  EXPECT_EQ(ObjectAs<TArray>(CloneObj(Array.get(), 1000).get()).GetCapacity(), 1000);
  const std::string Name =
      (std::filesystem::temp_directory_path() / ("varnak-capacity-" + std::to_string(::getpid()))).string();
  WriteObjectToFile(Array.get(), Name, false);
  for (const bool Memory : {false, true}) {
    EXPECT_THROW(ReadObjectFromFile(Name, Memory, 999), EInvalidArrayCapacity) << Memory;
    EXPECT_EQ(ObjectAs<TArray>(ReadObjectFromFile(Name, Memory).get()).GetCapacity(), 1000) << Memory;
  }
  std::filesystem::remove(Name);
}

}  // namespace
}  // namespace quillet
