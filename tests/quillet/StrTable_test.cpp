/*
 * Exercises a string-keyed table of owned objects through its public calls: lookup by occurrence,
 * deletion, detaching, walking, swapping the inner hash table and insertion when memory runs out.
 * Tests build tables from short texts such as "a=1 b=2" and compare what comes back in the same
 * notation, so contents and order are checked together. A live-object check in the fixture
 * brackets each fixture test and turns a leaked or lost object into a failure. The replaced
 * operator new serves the whole program and refuses an allocation only while its countdown is
 * armed.
 */
#include "quillet/StrTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "quillet/Library.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjPerst.h"
#include "tests/quillet/ExpectError.h"
#include "tests/quillet/Tracked.h"

// Allocation failures on demand: with AllocationsUntilFailure = n >= 0 the
// allocation after n more succeeds fails with std::bad_alloc.
namespace {
// A negative value switches the countdown off. Starting at 2, two allocations succeed and bring it
// to 0; the third throws and leaves -1, so a single failure is delivered and later allocations
// work again.
int AllocationsUntilFailure = -1;
}

// Out of line, so that the compiler does not pair the malloc and free it
// sees inside with the new and delete expressions of the callers.
[[gnu::noinline]] void* operator new(std::size_t Size) {
  if (AllocationsUntilFailure >= 0 && AllocationsUntilFailure-- == 0) throw std::bad_alloc();
  // A request for zero bytes becomes one byte, because malloc(0) may return null and that would be
  // mistaken for exhausted memory.
  if (void* Block = std::malloc(Size == 0 ? 1 : Size)) return Block;
  throw std::bad_alloc();
}
// Blocks come from malloc in the operator new above, so both forms of delete must hand them back
// to free.
[[gnu::noinline]] void operator delete(void* Block) noexcept { std::free(Block); }
[[gnu::noinline]] void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }

namespace quillet::test {
namespace {

class StringTableTest : public ::testing::Test {
protected:
  // Entries "text=value" separated by blanks; "text=" has no object.
  static std::unique_ptr<TStringTable> MakeTable(std::int32_t TableSize, const std::string& Entries = "") {
    auto Table = std::make_unique<TStringTable>(TableSize);
    std::size_t Start = 0;
    while (Start < Entries.size()) {
      std::size_t End = Entries.find(' ', Start);
      // The last entry has no blank after it. Its end becomes the text's size, which puts Start
      // one past that and ends the loop.
      if (End == std::string::npos) End = Entries.size();
      const std::string Entry = Entries.substr(Start, End - Start);
      // Each entry must contain '='. Without one, Equal is npos and Equal + 1 wraps to 0, so the
      // whole entry would serve as both key and value. An entry such as "=5" is fine and gives the
      // empty key.
      const std::size_t Equal = Entry.find('=');
      const std::string Value = Entry.substr(Equal + 1);
      Table->Insert(Entry.substr(0, Equal), Value.empty() ? nullptr : new TTracked(Value));
      Start = End + 1;
    }
    return Table;
  }
  // "string=value" of a pair, "-" for none.
  static std::string Entry(const TStringCombo* Pair) {
    // A pair without an object shows as "b=", which keeps it distinct from "-", the text for no
    // pair at all.
    return Pair == nullptr ? "-" : Pair->GetString() + "=" + (Pair->GetObj() ? TextOf(Pair->GetObj()) : "");
  }
  // The entries in walk order.
  static std::string Walk(TStringTable& Table) {
    std::string Out;
    Table.ForEachCallMethod(
        [&](TObject* Obj, std::int32_t) {
          if (!Out.empty()) Out += ' ';
          Out += Entry(&ObjectAs<TStringCombo>(Obj));
        },
        0);
    return Out;
  }

  // As a fixture member it is built before the test body and destroyed after the body's locals, so
  // tables and detached pairs have already released their objects when the count is compared.
  TLiveCheck Check;
};

TEST_F(StringTableTest, RefusesATableSizeBelowOne) {
  for (std::int32_t Size : {0, -1})
    ExpectError<EInvalidArrayCapacity>([&] { TStringTable Table(Size); }, "Invalid array capacity in TArray");
}

TEST_F(StringTableTest, StartsEmptyAndOwning) {
  auto Table = MakeTable(5);
  EXPECT_TRUE(Table->QueryEmpty());
  EXPECT_EQ(Table->GetSize(), 0);
  EXPECT_TRUE(Table->GetOwnership());
  EXPECT_EQ(Table->GetElementClass(), ClassOf<TStringCombo>());
}

// Lookups in tables where the strings share one chain and where they spread.
class StringTableLookup : public StringTableTest, public ::testing::WithParamInterface<std::int32_t> {};

// Occurrences are counted among identical strings only: "Ab" has no second occurrence although
// "ab" is present, while "key" has two, numbered in order of insertion.
TEST_P(StringTableLookup, CaseCountsAndEqualStringsComeOldestFirst) {
  auto Table = MakeTable(GetParam(), "Ab=1 ab=2 key=3 key=4 =5");
  EXPECT_EQ(Table->GetSize(), 5);
  EXPECT_EQ(Entry(Table->Search("Ab", 1)), "Ab=1");
  EXPECT_EQ(Entry(Table->Search("Ab", 2)), "-");
  EXPECT_EQ(Entry(Table->Search("ab", 1)), "ab=2");
  EXPECT_EQ(Entry(Table->Search("key", 1)), "key=3");
  EXPECT_EQ(Entry(Table->Search("key", 2)), "key=4");
  EXPECT_EQ(Entry(Table->Search("key", 3)), "-");
  EXPECT_EQ(Entry(Table->Search("", 1)), "=5");
  EXPECT_EQ(Entry(Table->Search("missing", 1)), "-");
  EXPECT_EQ(Table->GetSize(), 5);
}

TEST_P(StringTableLookup, DeleteFreesThePairAndItsObject) {
  auto Table = MakeTable(GetParam(), "a=1 b=2 a=3");
  const int Before = TTracked::Live();
  EXPECT_TRUE(Table->Delete("a", 1));
  EXPECT_EQ(TTracked::Live(), Before - 1);
  // Removing the first "a" renumbers the rest: "a=3" is now occurrence 1, so there is no
  // occurrence 2 to delete.
  EXPECT_FALSE(Table->Delete("a", 2));
  EXPECT_FALSE(Table->Delete("c", 1));
  EXPECT_EQ(Table->GetSize(), 2);
  EXPECT_EQ(Entry(Table->Search("a", 1)), "a=3");
}

TEST_P(StringTableLookup, DetachHandsThePairToTheCaller) {
  auto Table = MakeTable(GetParam(), "a=1 b=2");
  TObject* Inserted = Table->Search("b", 1)->GetObj();
  std::unique_ptr<TStringCombo> Pair(Table->Detach("b", 1));
  ASSERT_NE(Pair, nullptr);
  EXPECT_EQ(Pair->GetString(), "b");
  EXPECT_EQ(Pair->GetObj(), Inserted);
  EXPECT_EQ(Table->GetSize(), 1);
  EXPECT_EQ(Table->Detach("b", 1), nullptr);
  const int Before = TTracked::Live();
  Pair.reset();  // freeing the pair frees its object
  EXPECT_EQ(TTracked::Live(), Before - 1);
}

// Keys that differ only in bytes that are no well-formed UTF-8, or in what
// the collation ignores; those starting "Town " share a chain at every
// size. Each finds only its own entry, and deleting one never frees the
// other's object.
TEST_P(StringTableLookup, KeysThatOnlyTheirBytesTellApartFindOnlyTheirOwn) {
  const std::vector<std::pair<std::string, std::string>> Keys = {
      {"caf\xE9", "caf\xE8"},
      {"caf\xE9", "caf\xEA"},
      {"Town caf\xE9", "Town caf\xE8"},
      {"Town caf\xE9", "Town caf\xC3\xA9"},
      {"Town a\x80", "Town a\x81"},
      {"Town a", "Town a\xC2\xAD"},
      {"Town e\xCC\x81", "Town \xC3\xA9"},
      {"Town a", std::string("Town a\0", 7)},
  };
  for (const auto& [Stored, Other] : Keys) {
    SCOPED_TRACE(::testing::PrintToString(Stored) + " : " + ::testing::PrintToString(Other));
    TStringTable Table(GetParam());
    Table.Insert(Stored, new TTracked("1"));
    // While only Stored is present, searching, detaching and deleting by Other must all miss.
    // Other is then added, so that deleting Stored has a neighbour it could wrongly take.
    EXPECT_EQ(Entry(Table.Search(Other, 1)), "-");
    EXPECT_EQ(Table.Detach(Other, 1), nullptr);
    EXPECT_FALSE(Table.Delete(Other, 1));
    Table.Insert(Other, new TTracked("2"));
    EXPECT_TRUE(Table.Delete(Stored, 1));
    EXPECT_EQ(Entry(Table.Search(Other, 1)), Other + "=2");
    EXPECT_EQ(Entry(Table.Search(Stored, 1)), "-");
    EXPECT_EQ(Table.GetSize(), 1);
  }
}

// Size 1 forces all keys into one chain, where only the comparison separates them; the larger
// sizes let the hash spread them.
INSTANTIATE_TEST_SUITE_P(TableSizes, StringTableLookup, ::testing::Values(1, 3, 101));

TEST_F(StringTableTest, ADetachedPairCanLetItsObjectLive) {
  auto Table = MakeTable(3, "a=1");
  std::unique_ptr<TStringCombo> Pair(Table->Detach("a", 1));
  std::unique_ptr<TObject> Object(Pair->GetObj());
  // Ownership must be dropped before the pair is reset. Until then both the pair and Object would
  // free the same object.
  Pair->SetOwnsObj(false);
  Pair.reset();
  EXPECT_EQ(TextOf(Object.get()), "1");
}

TEST_F(StringTableTest, OwnershipOffIsOnlyReported) {
  auto Table = MakeTable(3, "a=1 b=2 c=3");
  Table->SetOwnership(false);
  EXPECT_FALSE(Table->GetOwnership());
  const int Before = TTracked::Live();
  Table->Clear();
  EXPECT_EQ(TTracked::Live(), Before - 3);
  Table->Insert("d", new TTracked("4"));
  Table.reset();  // destruction frees as well
  // Clear took away three objects, "d" added one and the destructor removed it again, so the
  // expected count is the same as after Clear.
  EXPECT_EQ(TTracked::Live(), Before - 3);
}

TEST_F(StringTableTest, WalksHandOutPairsBySlotThenAge) {
  // With 10 slots: "" goes to slot 1, "abcdefgh" (as "abcde") to 6, "abc"
  // to 7 and "a" to 97 mod 10 + 1 = 8.
  auto Table = MakeTable(10, "a=1 abc=2 =3 abc=4 abcdefgh=5");
  EXPECT_EQ(Walk(*Table), "=3 abcdefgh=5 abc=2 abc=4 a=1");
  std::vector<std::int32_t> Data;
  Table->ForEachCallMethod([&](TObject*, std::int32_t D) { Data.push_back(D); }, 9);
  EXPECT_EQ(Data, std::vector<std::int32_t>(5, 9));
}

// RecordPair is a plain function and cannot capture, so this pointer leads it to the test's local
// vector. It must be set before the walk and is cleared afterwards, since the vector dies with the
// test.
std::vector<std::string>* ProcSeen = nullptr;
void RecordPair(TObject* Obj, std::int32_t) { ProcSeen->push_back(std::string(Obj->ClassName())); }

TEST_F(StringTableTest, ProcWalkHandsOutPairs) {
  auto Table = MakeTable(4, "x=1 y=2");
  std::vector<std::string> Seen;
  ProcSeen = &Seen;
  Table->ForEachCallProc(RecordPair, 0);
  ProcSeen = nullptr;
  EXPECT_EQ(Seen, (std::vector<std::string>{"TStringCombo", "TStringCombo"}));
}

TEST_F(StringTableTest, AnOccurrenceBelowOneIsRefused) {
  auto Table = MakeTable(4, "a=1 a=2");
  const std::vector<std::function<void()>> Calls = {
      [&] { Table->Search("a", 0); },
      [&] { Table->Detach("a", -1); },
      [&] { Table->Delete("a", 0); },
  };
  for (const auto& Call : Calls)
    ExpectError<EInvalidOccurrenceSought>(Call, "Invalid occurrence sought in TContainer");
  // The refused calls must leave both entries in place and in order.
  EXPECT_EQ(Walk(*Table), "a=1 a=2");
}

// A failed insertion frees the new pair and the object, passes the error on
// and leaves the table as it was, whichever allocation fails.
TEST_F(StringTableTest, AFailedInsertFreesTheObjectAndReportsTheError) {
  auto Table = MakeTable(4, "a=1");
  const std::string Key(40, 'k');  // long enough for the pair's string to allocate
  int Failures = 0;
  // Each round lets one more allocation through. If Insert needs n allocations, rounds 0 to n - 1
  // fail and round n succeeds, which ends the loop.
  for (int Allowed = 0;; ++Allowed) {
    // A fresh object is needed every round because a failed Insert has already freed the previous
    // one. Before is taken after this line, so that loss shows as Before - 1.
    TTracked* Object = new TTracked("7");
    const int Before = TTracked::Live();
    AllocationsUntilFailure = Allowed;
    try {
      Table->Insert(Key, Object);
      // After a success the countdown can still be armed at 0, so it is switched off before any
      // other code allocates.
      AllocationsUntilFailure = -1;
      break;
    } catch (const std::bad_alloc&) {
      AllocationsUntilFailure = -1;
      ++Failures;
      EXPECT_EQ(TTracked::Live(), Before - 1) << "allocation " << Allowed + 1;
      EXPECT_EQ(Walk(*Table), "a=1");
    }
  }
  EXPECT_GE(Failures, 3);  // the string, the pair, the chain's node
  EXPECT_EQ(Entry(Table->Search(Key, 1)), Key + "=7");
}

TEST_F(StringTableTest, TheHashFunctionTakesOnlyPairs) {
  TStringCombo Pair("abc", nullptr);
  // The same slot 7 of 10 that "abc" takes in the walk order test.
  EXPECT_EQ(StringHashFunc(&Pair, 10), 7);
  TTracked Other("1");
  EXPECT_THROW(StringHashFunc(&Other, 10), EInvalidCast);
}

TEST_F(StringTableTest, TheLibraryRegistersTheHashFunction) {
  QuilletLoad();
  EXPECT_EQ(GetHashFunc("StringHashFunc"), &StringHashFunc);
  EXPECT_EQ(GetHashFuncName(StringHashFunc), "StringHashFunc");
  QuilletUnload();
}

TEST_F(StringTableTest, AnInnerTableMustHoldPairs) {
  auto Table = MakeTable(4, "a=1");
  // A table with no element class is refused just like one for another class, and so is a null
  // pointer. The entries already held must survive each refusal.
  for (TClassRef Wrong : {TClassRef{nullptr}, ClassOf<TTracked>()})
    EXPECT_THROW(Table->SetHashTable(std::make_unique<THashTable>(Wrong, CompareEqual, StringHashFunc, 2)),
                 EInvalidCast);
  EXPECT_THROW(Table->SetHashTable(nullptr), EInvalidCast);
  EXPECT_EQ(Walk(*Table), "a=1");
  auto Inner = std::make_unique<THashTable>(ClassOf<TStringCombo>(), CompareStringCombo, StringHashFunc, 2);
  Inner->Insert(new TStringCombo("b", new TTracked("2")));
  // The new inner table replaces the old one along with its contents; the fixture's live check
  // would report object "1" if it were not freed.
  Table->SetHashTable(std::move(Inner));
  EXPECT_EQ(Walk(*Table), "b=2");
  EXPECT_EQ(Table->GetHashTable().GetTableSize(), 2);
}

// Built without a size, the table has no element class, unlike a sized one, which reports
// TStringCombo. Asking for emptiness and walking must still work.
TEST_F(StringTableTest, TheBlankTableIsEmpty) {
  TStringTable Table;
  EXPECT_TRUE(Table.QueryEmpty());
  EXPECT_EQ(Walk(Table), "");
  EXPECT_EQ(Table.GetElementClass(), nullptr);
}

}  // namespace
}  // namespace quillet::test
