/*
 * Checks the hash table of object chains: how objects are spread over slots, in which order they
 * are walked and found, who frees them, and which error answers a bad call. Most tests build a
 * table from a string of words, each turned into a TTracked object, and read it back as
 * "slot:text" entries. The hash function given to these tables counts its calls and can be forced
 * to a fixed slot, which lets the error tests steer it through shared globals. The two hash
 * helpers are tested on their own against tables of expected slots.
 */
#include "quillet/ObjHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/quillet/ExpectError.h"
#include "tests/quillet/Tracked.h"

namespace quillet::test {
namespace {

// Slot of a TTracked by its value. Counts its calls and lets a test force
// the slot it answers.
int HashCalls = 0;
std::int32_t ForcedSlot = 0;  // 0: hash by value
// Normally answers the value modulo the table size, plus one: value 5 in a table of 4 goes to slot
// 2. A forced slot wins over everything else and is returned without looking at Obj.
std::int32_t HashTracked(TObject* Obj, std::int32_t TableSize) {
  ++HashCalls;
  if (ForcedSlot != 0) return ForcedSlot;
  // Gives null a valid slot instead of dereferencing it.
  if (Obj == nullptr) return 1;
  // The cast is unchecked, so an object of a foreign class may come here only while ForcedSlot is
  // set.
  return IntegerHash(static_cast<TTracked*>(Obj)->Value(), TableSize);
}

// Stands in for a hash function that fails, so a test can see what the table does with the
// exception.
std::int32_t FailingHash(TObject*, std::int32_t) { throw EConvertError("hash failed"); }

class HashTableTest : public ::testing::Test {
protected:
  void TearDown() override {
    // Keys are TTracked objects themselves and count as live until they are dropped here.
    Keys.clear();
    // The forced slot is a global; a test that ended early would otherwise pass it on to the next
    // one.
    ForcedSlot = 0;
  }

  // Inserts one new object per word, in the order written, which fixes their age within a slot.
  // Words are separated by single spaces; an empty string gives an empty table. The table owns the
  // objects.
  std::unique_ptr<THashTable> MakeTable(std::int32_t TableSize, const std::string& Texts = "") {
    auto Table = std::make_unique<THashTable>(ClassOf<TTracked>(), CompareTracked, HashTracked, TableSize);
    std::size_t Start = 0;
    while (Start < Texts.size()) {
      std::size_t End = Texts.find(' ', Start);
      // The last word has no space after it and runs to the end of the string.
      if (End == std::string::npos) End = Texts.size();
      Table->Insert(new TTracked(Texts.substr(Start, End - Start)));
      Start = End + 1;
    }
    return Table;
  }
  // The table's objects in walk order, as "slot:text" entries.
  static std::string Walk(THashTable& Table) {
    std::string Out;
    Table.ForEachCallMethod(
        [&](TObject* Obj, std::int32_t) {
          if (!Out.empty()) Out += ' ';
          // The slot is computed again with HashTracked, not asked from the table, so ForcedSlot
          // must be 0 during a walk, and every entry adds to HashCalls.
          Out += std::to_string(HashTracked(Obj, Table.GetTableSize())) + ":" + TextOf(Obj);
        },
        0);
    return Out;
  }
  // Makes an object to search with, owned by the fixture and never by a table. The pointer stays
  // valid when Keys grows, because only the owning pointers move.
  TTracked* Key(const std::string& Text) { return Keys.emplace_back(std::make_unique<TTracked>(Text)).get(); }

  // Declared before Keys, and members are destroyed in reverse order, so the keys are gone before
  // this check is.
  TLiveCheck Check;
  std::vector<std::unique_ptr<TTracked>> Keys;
};

// Tries sizes just outside both ends of the range 1 to TArrayIndexMax; the constructor throws, so
// no table comes into being.
TEST_F(HashTableTest, RefusesTableSizesOutsideTheArrayIndex) {
  for (std::int32_t Size : {0, -3, TArrayIndexMax + 1})
    ExpectError<EInvalidArrayCapacity>(
        [&] { THashTable Table(ClassOf<TTracked>(), CompareTracked, HashTracked, Size); },
        "Invalid array capacity in TArray");
}

TEST_F(HashTableTest, StartsEmptyAndOwning) {
  auto Table = MakeTable(7);
  EXPECT_EQ(Table->GetSize(), 0);
  EXPECT_TRUE(Table->QueryEmpty());
  EXPECT_TRUE(Table->GetOwnership());
  EXPECT_EQ(Table->GetTableSize(), 7);
  EXPECT_EQ(Walk(*Table), "");
}

TEST_F(HashTableTest, WalksBySlotThenByAge) {
  auto Table = MakeTable(4, "5 1 4 9 2 8");
  // Modulo 4, plus one, the values 4 and 8 land in slot 1, then 5, 1 and 9 in slot 2, and 2 in
  // slot 3. Within a slot the order is that of insertion, not of value, and the empty slot 4 adds
  // nothing.
  EXPECT_EQ(Walk(*Table), "1:4 1:8 2:5 2:1 2:9 3:2");
  EXPECT_EQ(Table->GetSize(), 6);
  std::vector<std::int32_t> Data;
  // The second argument is handed unchanged to the callback for each of the six objects.
  Table->ForEachCallMethod([&](TObject*, std::int32_t D) { Data.push_back(D); }, 77);
  EXPECT_EQ(Data, std::vector<std::int32_t>(6, 77));
}

// Where RecordProc leaves its results; being a plain function it cannot capture a vector, so this
// must be set before the walk.
std::vector<std::string>* ProcSeen = nullptr;
void RecordProc(TObject* Obj, std::int32_t CallBackData) {
  ProcSeen->push_back(TextOf(Obj) + "/" + std::to_string(CallBackData));
}

TEST_F(HashTableTest, ProcWalkHasTheSameOrder) {
  auto Table = MakeTable(3, "3 1 6 2");
  std::vector<std::string> Seen;
  ProcSeen = &Seen;
  Table->ForEachCallProc(RecordProc, -2);
  // Seen is a local of this test, so the global must not keep pointing to it.
  ProcSeen = nullptr;
  EXPECT_EQ(Seen, (std::vector<std::string>{"3/-2", "6/-2", "1/-2", "2/-2"}));
}

// Equal objects coexist, oldest first, in tables of one slot and of many.
class HashDuplicates : public HashTableTest, public ::testing::WithParamInterface<std::int32_t> {};

// The occurrence number counts only objects equal to the key. In a table of one slot the 1 and the
// 4 share the chain with both 3s and must be skipped without being counted.
TEST_P(HashDuplicates, SearchCountsEqualObjectsFromTheOldest) {
  auto Table = MakeTable(GetParam(), "3a 1 3b 4");
  EXPECT_EQ(Table->GetSize(), 4);
  EXPECT_EQ(TextOf(Table->Search(Key("3"), 1)), "3a");
  EXPECT_EQ(TextOf(Table->Search(Key("3"), 2)), "3b");
  EXPECT_EQ(Table->Search(Key("3"), 3), nullptr);
  EXPECT_EQ(Table->Search(Key("2"), 1), nullptr);
  EXPECT_EQ(Table->GetSize(), 4);
}

// Asks for occurrence 1 each time: once 3a is out, 3b moves up to first place. The caller owns
// what Detach returns, hence the unique_ptrs.
TEST_P(HashDuplicates, DetachHandsBackUntilNoneIsLeft) {
  auto Table = MakeTable(GetParam(), "3a 1 3b");
  std::unique_ptr<TObject> First(Table->Detach(Key("3"), 1));
  EXPECT_EQ(TextOf(First.get()), "3a");
  EXPECT_EQ(Table->GetSize(), 2);
  std::unique_ptr<TObject> Second(Table->Detach(Key("3"), 1));
  EXPECT_EQ(TextOf(Second.get()), "3b");
  EXPECT_EQ(Table->Detach(Key("3"), 1), nullptr);
  EXPECT_EQ(Table->GetSize(), 1);
  EXPECT_EQ(TextOf(Table->Search(Key("1"), 1)), "1");
}

TEST_P(HashDuplicates, DeleteRemovesTheChosenOccurrence) {
  auto Table = MakeTable(GetParam(), "3a 1 3b 3c");
  EXPECT_TRUE(Table->Delete(Key("3"), 2));
  // Three equal objects were there, but deleting 3b left two, so there is no third occurrence any
  // more and the answer is false instead of an error.
  EXPECT_FALSE(Table->Delete(Key("3"), 3));
  EXPECT_FALSE(Table->Delete(Key("7"), 1));
  EXPECT_EQ(Table->GetSize(), 3);
  EXPECT_EQ(TextOf(Table->Search(Key("3"), 2)), "3c");
}

// With one slot everything shares a chain, with two the 3s share theirs with the 1, and with seven
// the different values are apart.
INSTANTIATE_TEST_SUITE_P(TableSizes, HashDuplicates, ::testing::Values(1, 2, 7));

TEST_F(HashTableTest, AcceptsObjectsOfDerivedClasses) {
  auto Table = MakeTable(5);
  Table->Insert(new TTrackedChild("2"));
  EXPECT_EQ(TextOf(Table->Search(Key("2"), 1)), "2");
}

// Slots at both ends of tables of many sizes, around powers of two, and
// a hundred spread evenly over the table, filled from the last slot to the
// first so that the chains are made in no order and their index grows
// several times under them: each slot keeps its objects in order, lookups
// find them, and the walk goes by slot.
class HashManySlots : public HashTableTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(HashManySlots, EachSlotKeepsItsObjectsAndTheWalkGoesBySlot) {
  const std::int32_t Size = GetParam();
  std::vector<std::int32_t> Slots;
  // The filter drops slots that a small table lacks, such as Size - 1 = 0 in a table of one slot.
  for (std::int32_t Slot : {1, 2, 1024, 1025, 2048, 2049, 1 << 20, (1 << 20) + 1, Size - 1, Size})
    if (Slot >= 1 && Slot <= Size) Slots.push_back(Slot);
  // K is 64 bits wide so that the product cannot overflow for the largest table. K = 0 gives slot
  // 1 and K = 99 gives slot Size.
  for (std::int64_t K = 0; K < 100; ++K) Slots.push_back(static_cast<std::int32_t>(1 + (Size - 1) * K / 99));
  std::sort(Slots.begin(), Slots.end());
  // Sorting comes first because unique removes only neighbouring repeats; a slot left in twice
  // would get two objects with the same value.
  Slots.erase(std::unique(Slots.begin(), Slots.end()), Slots.end());
  auto Table = MakeTable(Size);
  for (auto Slot = Slots.rbegin(); Slot != Slots.rend(); ++Slot)
    Table->Insert(new TTracked(std::to_string(*Slot - 1)));  // hashes to *Slot
  // Adding Size keeps the remainder: in a table of 7, slot 7 first gets 6 and then 13, and both
  // hash to 7. Being younger, the second one must come last in the walk.
  const std::int32_t Again = Slots.back() - 1 + Size;        // the last slot once more
  Table->Insert(new TTracked(std::to_string(Again)));
  std::string Expected;
  for (std::int32_t Slot : Slots) {
    if (!Expected.empty()) Expected += ' ';
    Expected += std::to_string(Slot);
    Expected += ':';
    Expected += std::to_string(Slot - 1);
  }
  EXPECT_EQ(Walk(*Table), Expected + " " + std::to_string(Slots.back()) + ":" + std::to_string(Again));
  for (std::int32_t Slot : Slots) {
    const std::string Text = std::to_string(Slot - 1);
    EXPECT_EQ(TextOf(Table->Search(Key(Text), 1)), Text);
  }
  // One more than the number of slots because the last slot holds two objects.
  EXPECT_EQ(Table->GetSize(), static_cast<std::int32_t>(Slots.size()) + 1);
  Table->Clear();
  EXPECT_EQ(Walk(*Table), "");
}

INSTANTIATE_TEST_SUITE_P(TableSizes, HashManySlots,
                         ::testing::Values(1, 7, 1024, 1025, 2049, 1 << 20, (1 << 20) + 1, TArrayIndexMax),
                         [](const auto& Info) { return "Slots" + std::to_string(Info.param); });

// Ownership: Delete, Clear and destruction free only when owning; the
// chains follow every change of the flag.
struct TDropCase {
  const char* Name;
  // Takes the owning pointer by reference so that a case can also destroy the table, leaving it
  // null.
  void (*Drop)(std::unique_ptr<THashTable>& Table, TObject* Key);
  int Dropped;  // of the table's 4 objects
};
void PrintTo(const TDropCase& C, std::ostream* Out) { *Out << C.Name; }

class HashOwnership : public HashTableTest,
                      public ::testing::WithParamInterface<std::tuple<TDropCase, bool>> {};

TEST_P(HashOwnership, DropsFreeOnlyWhenOwning) {
  const auto& [C, Owning] = GetParam();
  auto Table = MakeTable(3, "1 2 3 4");
  std::vector<TObject*> Objs;
  Table->ForEachCallMethod([&](TObject* Obj, std::int32_t) { Objs.push_back(Obj); }, 0);
  // Sets the opposite flag first, so the wanted one always arrives as a change that the existing
  // chains have to follow.
  Table->SetOwnership(!Owning);
  Table->SetOwnership(Owning);
  EXPECT_EQ(Table->GetOwnership(), Owning);
  // Made before the count is taken, since the key is a live TTracked as well.
  TTracked* Two = Key("2");
  const int Before = TTracked::Live();
  C.Drop(Table, Two);
  EXPECT_EQ(Before - TTracked::Live(), Owning ? C.Dropped : 0);
  // When owning, the table has freed what was dropped and will free the rest itself, so the
  // pointers in Objs must not be touched any more.
  if (Owning) return;
  std::vector<TObject*> Kept;
  if (Table) Table->ForEachCallMethod([&](TObject* Obj, std::int32_t) { Kept.push_back(Obj); }, 0);
  // Objects that left a table which does not own them have no owner, so the test deletes them.
  // After "Delete" that is only the 2, while after "Clear" or "Destroy" it is all four.
  for (TObject* Obj : Objs)
    if (std::find(Kept.begin(), Kept.end(), Obj) == Kept.end()) delete Obj;
  if (Table) Table->SetOwnership(true);  // and the table frees the rest
}

// Runs each way of dropping objects both with and without ownership, six tests in all. The lambdas
// capture nothing, which is what lets them convert to the plain function pointer in TDropCase.
INSTANTIATE_TEST_SUITE_P(
    Cases, HashOwnership,
    ::testing::Combine(::testing::Values(TDropCase{"Delete", [](auto& T, TObject* K) { T->Delete(K, 1); }, 1},
                                         TDropCase{"Clear", [](auto& T, TObject*) { T->Clear(); }, 4},
                                         TDropCase{"Destroy", [](auto& T, TObject*) { T.reset(); }, 4}),
                       ::testing::Bool()),
    [](const auto& Info) {
      return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "Owning" : "NotOwning");
    });

TEST_F(HashTableTest, DetachNeverFreesEvenWhenOwning) {
  auto Table = MakeTable(3, "1 2");
  TTracked* Two = Key("2");
  const int Before = TTracked::Live();
  std::unique_ptr<TObject> Taken(Table->Detach(Two, 1));
  EXPECT_EQ(TTracked::Live(), Before);
  EXPECT_EQ(TextOf(Taken.get()), "2");
}

TEST_F(HashTableTest, ClearKeepsTheChains) {
  auto Table = MakeTable(3, "1 2 3");
  Table->Clear();
  EXPECT_TRUE(Table->QueryEmpty());
  Table->Insert(new TTracked("5"));
  // The slots are still usable after Clear: 5 modulo 3, plus one, is slot 3.
  EXPECT_EQ(Walk(*Table), "3:5");
}

// Errors: which check answers, in which order, and that nothing changes.
struct TErrorCase {
  const char* Name;
  std::function<void(THashTable&, TObject* Key)> Call;
};

// The four operations that hash an object first, so every error test can run through all of them.
// Insert must fail in those tests: the key belongs to the fixture, and a table that accepted it
// would own it a second time.
const std::vector<TErrorCase>& Calls() {
  static const std::vector<TErrorCase> Table = {
      {"Insert", [](THashTable& T, TObject* K) { T.Insert(K); }},
      {"Delete", [](THashTable& T, TObject* K) { T.Delete(K, 1); }},
      {"Detach", [](THashTable& T, TObject* K) { T.Detach(K, 1); }},
      {"Search", [](THashTable& T, TObject* K) { T.Search(K, 1); }},
  };
  return Table;
}

TEST_F(HashTableTest, ASlotOutsideTheTableIsAnInvalidIndex) {
  auto Table = MakeTable(4, "1 2");
  TTracked* K = Key("1");
  // Slot 0 is missing because ForcedSlot 0 means hashing by value.
  for (std::int32_t Slot : {-1, 5, INT_MAX})
    for (const TErrorCase& C : Calls()) {
      SCOPED_TRACE(std::string(C.Name) + " slot " + std::to_string(Slot));
      ForcedSlot = Slot;
      ExpectError<EInvalidIndex>([&] { C.Call(*Table, K); }, "Invalid index in TContainer");
    }
  // Must come before Walk, which calls HashTracked itself and would print the forced slot.
  ForcedSlot = 0;
  EXPECT_EQ(Walk(*Table), "2:1 3:2");
}

TEST_F(HashTableTest, TheHashFunctionRunsFirstThenTheTypeCheck) {
  auto Table = MakeTable(4, "1");
  TStranger Stranger;
  for (TObject* Wrong : std::vector<TObject*>{nullptr, &Stranger})
    for (const TErrorCase& C : Calls()) {
      SCOPED_TRACE(C.Name);
      // A valid slot, so the type check is the only one left to fail, and HashTracked returns
      // before it would cast the stranger to TTracked.
      ForcedSlot = 2;
      HashCalls = 0;
      ExpectError<EInvalidObjectType>([&] { C.Call(*Table, Wrong); }, "Invalid object type in TContainer");
      // One call shows that the object was hashed although its type is wrong, so a hash function
      // must be prepared for null and for foreign objects.
      EXPECT_EQ(HashCalls, 1);
    }
  ForcedSlot = 0;
  EXPECT_EQ(Table->GetSize(), 1);
}

// Occurrences count from 1, and the refusal is an exception, unlike a number that is merely too
// high, which gives null or false. Both objects stay in the table.
TEST_F(HashTableTest, AnOccurrenceBelowOneIsRefused) {
  auto Table = MakeTable(4, "1 1");
  const std::vector<std::function<void()>> Calls = {
      [&] { Table->Search(Key("1"), 0); },
      [&] { Table->Detach(Key("1"), -1); },
      [&] { Table->Delete(Key("1"), 0); },
  };
  for (const auto& Call : Calls)
    ExpectError<EInvalidOccurrenceSought>(Call, "Invalid occurrence sought in TContainer");
  EXPECT_EQ(Table->GetSize(), 2);
}

// The exception reaches the caller with its own class and message, and the failed Insert has added
// nothing.
TEST_F(HashTableTest, AnErrorOfTheHashFunctionPassesUnchanged) {
  THashTable Table(ClassOf<TTracked>(), CompareTracked, FailingHash, 4);
  TTracked* K = Key("1");
  for (const TErrorCase& C : Calls()) ExpectError<EConvertError>([&] { C.Call(Table, K); }, "hash failed");
  EXPECT_TRUE(Table.QueryEmpty());
}

TEST(IntegerHash, MapsEveryKeyIntoOneToTableSize) {
  // Rows are key, table size, slot. The remainder is taken as never negative: -11 in a table of 10
  // leaves 9 and goes to slot 10, where the % operator alone would give -1 and so slot 0.
  const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> Cases = {
      {0, 1, 1},
      {0, 10, 1},
      {17, 10, 8},
      {9, 10, 10},
      {10, 10, 1},
      {-1, 10, 10},
      {-10, 10, 1},
      {-11, 10, 10},
      {INT_MIN, 7, 6},
      {INT_MAX, INT_MAX, 1},
      {INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX - 1, INT_MAX, INT_MAX},
      {-5, 1, 1},
  };
  for (const auto& [Key, Size, Slot] : Cases)
    EXPECT_EQ(IntegerHash(Key, Size), Slot) << Key << " in " << Size;
}

TEST(StringHash, ReadsAtMostFiveCharactersAsUnsignedCodes) {
  const std::string Long(65536, 'x');
  // Each code is added to 23 times the sum so far, then comes modulo and plus one: "abc" gives (97
  // * 23 + 98) * 23 + 99 = 53666, hence slot 53667 of 100000 and slot 7 of 10. Five characters of
  // code 255 give 74603055, the largest sum possible, which still fits in 32 bits.
  const std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> Cases = {
      {"", 1, 1},
      {"", 10, 1},
      {"abc", 10, 7},
      {"abc", 100000, 53667},
      {"abcde", 10, StringHash("abcdefgh", 10)},
      {"\xff\xff\xff\xff\xff", 74603056, 74603056},
      {"\xff", 1000, 256},
      {"Ab", 1000, (65 * 23 + 98) % 1000 + 1},
      {"ab", 1000, (97 * 23 + 98) % 1000 + 1},
      {Long, 97, 1},                       // the length counts modulo 65536
      {Long + "y", 1000, 'x' % 1000 + 1},  // 65537 characters: only the first
  };
  for (const auto& [S, Size, Slot] : Cases)
    EXPECT_EQ(StringHash(S, Size), Slot) << "length " << S.size() << " in " << Size;
}

// Without the check, size 0 would mean a division by zero; the helpers throw the same error as the
// table's constructor.
TEST(HashHelpers, RefuseATableSizeBelowOne) {
  for (std::int32_t Size : {0, -1}) {
    ExpectError<EInvalidArrayCapacity>([&] { IntegerHash(3, Size); }, "Invalid array capacity in TArray");
    ExpectError<EInvalidArrayCapacity>([&] { StringHash("abc", Size); }, "Invalid array capacity in TArray");
  }
}

// A default-built table can be cleared and have its flag changed, but a search needs the hash
// function and reports that it is absent.
TEST(HashBlank, AnswersAsAnEmptyTableWithoutHashFunction) {
  THashTable Table;
  EXPECT_TRUE(Table.QueryEmpty());
  Table.Clear();
  Table.SetOwnership(false);
  EXPECT_FALSE(Table.GetOwnership());
  TTracked K("1");
  ExpectError<EHashFuncNotRegistered>([&] { Table.Search(&K, 1); }, "Hash function not registered");
}

// The chains SetUpSlots builds (for the stream reader) carry the table's
// flag, as those the constructor builds do.
TEST(HashSetUpSlots, NewChainsFollowTheTablesOwnership) {
  TLiveCheck Check;
  for (bool Owning : {false, true}) {
    THashTable Table(ClassOf<TTracked>(), CompareTracked, HashTracked, 2);
    // The flag is set before the slots are rebuilt, so the new chains have to pick it up from the
    // table.
    Table.SetOwnership(Owning);
    Table.SetUpSlots(HashTracked, 3);
    auto* One = new TTracked("1");
    auto* Two = new TTracked("2");
    Table.Insert(One);
    Table.Insert(Two);
    const int Before = TTracked::Live();
    // The stored object serves as its own key. When owning, this call frees it, so One must not be
    // used afterwards.
    EXPECT_TRUE(Table.Delete(One, 1));
    Table.Clear();
    // Delete accounts for one object and Clear for the other, so an owning table frees 2.
    const int Freed = Before - TTracked::Live();
    EXPECT_EQ(Freed, Owning ? 2 : 0) << (Owning ? "owning" : "not owning");
    // Nothing was freed, so both objects are still the test's to delete.
    if (Freed == 0) {
      delete One;
      delete Two;
    }
  }
}

}  // namespace
}  // namespace quillet::test
