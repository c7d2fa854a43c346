/*
 * Pins down the behaviour of TArray: capacity and growth, type and index checks, the sorted flag,
 * both searches, both sorts, ownership and the walks. Most tests build an array with MakeArray,
 * act on it, and compare either its values or its object pointers with what is expected; pointers
 * are used where equal values must be told apart. Several compare functions take their state from
 * globals, because a plain function pointer carries none. A test has to set such a global before
 * the array compares anything and reset it before the object behind it goes away.
 */
#include "quillet/ObjArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "tests/quillet/ExpectError.h"
#include "tests/quillet/Tracked.h"

namespace quillet::test {
namespace {

using TValues = std::vector<std::int32_t>;

// The caller owns the result until an array accepts it.
TTracked* New(std::int32_t Value) { return new TTracked(std::to_string(Value)); }
// The cast is unchecked, so Obj must really be a TTracked.
std::int32_t ValueOf(TObject* Obj) { return static_cast<TTracked*>(Obj)->Value(); }

// Inserts in the given order without sorting, so the sorted flag ends up reflecting Values: {1, 2,
// 3} gives a sorted array and {1, 2, 0} an unsorted one.
std::unique_ptr<TArray> MakeArray(const TValues& Values, std::int32_t Capacity = 16, std::int32_t Delta = 4) {
  auto Array = std::make_unique<TArray>(ClassOf<TTracked>(), CompareTracked, Capacity, Delta);
  for (std::int32_t V : Values) Array->Insert(New(V));
  return Array;
}

// The pointers are borrowed from the array. Comparing two such lists shows whether the same
// objects stand in the same places, which comparing values cannot show when values repeat.
std::vector<TObject*> Contents(const TArray& Array) {
  std::vector<TObject*> Objs;
  for (TArrayIndex P = 1; P <= Array.GetSize(); ++P) Objs.push_back(Array.GetObj(P));
  return Objs;
}

TValues ValuesIn(const TArray& Array) {
  TValues Values;
  for (TObject* Obj : Contents(Array)) Values.push_back(ValueOf(Obj));
  return Values;
}

TEST(ArrayCreation, RefusesCapacitiesOutsideTheArrayIndex) {
  // One value below the valid range, one negative, and one just above the top.
  for (std::int32_t Capacity : {0, -1, TArrayIndexMax + 1})
    ExpectError<EInvalidArrayCapacity>(
        [&] { TArray Array(ClassOf<TTracked>(), CompareTracked, Capacity, 0); },
        "Invalid array capacity in TArray");
}

TEST(ArrayCreation, StartsEmptySortedAndOwning) {
  TArray Array(ClassOf<TTracked>(), CompareTracked, 3, 2);
  EXPECT_EQ(Array.GetSize(), 0);
  EXPECT_TRUE(Array.QueryEmpty());
  EXPECT_EQ(Array.GetCapacity(), 3);
  EXPECT_EQ(Array.GetFreeSpace(), 3);
  EXPECT_TRUE(Array.QuerySorted());
  EXPECT_TRUE(Array.GetOwnership());
}

// One array filled with Inserts objects, where the last insert is the one under test. Failing
// cases leave CapacityAfter at 0, and it is not read for them.
struct TGrowthCase {
  const char* Name;
  std::int32_t Capacity;
  std::int32_t Delta;
  int Inserts;
  std::int32_t CapacityAfter;                                         // when every insert succeeds
  // Receives the last insert as a call to run, and checks which error it raises.
  std::function<void(const std::function<void()>&)> LastInsertFails;  // or empty
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// TGrowthCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const TGrowthCase& C, std::ostream* Out) { *Out << C.Name; }

void FailsFull(const std::function<void()>& Call) {
  ExpectError<EContainerIsFull>(Call, "TContainer is full");
}
void FailsTooSmall(const std::function<void()>& Call) {
  ExpectError<ENewArraySizeTooSmall>(Call, "TArray new size is too small");
}
void FailsCapacity(const std::function<void()>& Call) {
  ExpectError<EInvalidArrayCapacity>(Call, "Invalid array capacity in TArray");
}

class ArrayGrowth : public ::testing::TestWithParam<TGrowthCase> {};

// The array grows only when an insert finds no free slot, and then by Delta. With capacity 3 and
// step 2, the fourth insert makes 5 and the sixth makes 7.
TEST_P(ArrayGrowth, GrowsByTheStepOrRefuses) {
  const TGrowthCase& C = GetParam();
  // Declared first so that it is destroyed last, after the array and Last have freed their
  // objects.
  TLiveCheck Check;
  TArray Array(ClassOf<TTracked>(), CompareTracked, C.Capacity, C.Delta);
  for (int K = 1; K < C.Inserts; ++K) Array.Insert(New(K));
  // Held by a unique_ptr because a refused insert leaves the object with the caller.
  auto Last = std::unique_ptr<TTracked>(New(C.Inserts));
  if (C.LastInsertFails) {
    const std::int32_t Capacity = Array.GetCapacity();
    // Passes the bare pointer without releasing it, since this insert is expected to raise.
    C.LastInsertFails([&] { Array.Insert(Last.get()); });
    EXPECT_EQ(Array.GetSize(), C.Inserts - 1);
    EXPECT_EQ(Array.GetCapacity(), Capacity);
    return;  // Last was not taken; the unique_ptr frees it
  }
  Array.Insert(Last.release());
  EXPECT_EQ(Array.GetSize(), C.Inserts);
  EXPECT_EQ(Array.GetCapacity(), C.CapacityAfter);
  EXPECT_EQ(Array.GetFreeSpace(), C.CapacityAfter - C.Inserts);
  EXPECT_EQ(ValuesIn(Array).back(), C.Inserts);
}

// The negative steps show the order of the checks on the new capacity. 3 - 1 = 2 is a valid
// capacity but too small for the three objects held; 2 - 5 = -3 is already refused as a capacity,
// before the objects are counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayGrowth,
    ::testing::Values(TGrowthCase{"FillsWithoutGrowth", 3, 0, 3, 3, {}},
                      TGrowthCase{"FixedArrayIsFull", 3, 0, 4, 0, FailsFull},
                      TGrowthCase{"GrowsByDelta", 3, 2, 4, 5, {}}, TGrowthCase{"GrowsAgain", 3, 2, 6, 7, {}},
                      TGrowthCase{"OneSlotGrowsByOne", 1, 1, 5, 5, {}},
                      TGrowthCase{"NegativeStepAsksTooSmall", 3, -1, 4, 0, FailsTooSmall},
                      TGrowthCase{"NegativeStepBelowOne", 2, -5, 3, 0, FailsCapacity}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ArrayCapacity, SetCapacityChecksAndKeepsTheObjects) {
  TLiveCheck Check;
  // Three objects in four slots, so that 2 is too small, 3 fits exactly and 4 changes nothing.
  auto Array = MakeArray({5, 6, 7}, 4, 0);
  FailsCapacity([&] { Array->SetCapacity(0); });
  FailsCapacity([&] { Array->SetCapacity(TArrayIndexMax + 1); });
  FailsTooSmall([&] { Array->SetCapacity(2); });
  EXPECT_EQ(Array->GetCapacity(), 4);
  for (std::int32_t N : {4, 3, 10}) {
    const std::vector<TObject*> Before = Contents(*Array);
    Array->SetCapacity(N);
    EXPECT_EQ(Array->GetCapacity(), N);
    // The same pointers in the same order: a new capacity moves the slots but neither copies nor
    // replaces the objects.
    EXPECT_EQ(Contents(*Array), Before);
  }
  Array->SetDelta(0);
  EXPECT_EQ(Array->GetDelta(), 0);
}

TEST(ArrayCapacity, ClearAndDeleteKeepTheCapacity) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3, 4, 5}, 2, 3);
  // The third insert finds both slots taken and grows the array from 2 to 5, which then holds the
  // remaining objects exactly.
  EXPECT_EQ(Array->GetCapacity(), 5);
  Array->Delete(1);
  Array->Clear();
  EXPECT_EQ(Array->GetCapacity(), 5);
  EXPECT_EQ(Array->GetSize(), 0);
}

TEST(ArrayTypeCheck, RefusesAbsentAndForeignObjectsBeforeAnyChange) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2});
  // Both wrong objects live on the stack, so an owning array that accepted one would later delete
  // memory that did not come from new.
  TObject Base;
  TStranger Stranger;
  for (TObject* Wrong : std::vector<TObject*>{nullptr, &Base, &Stranger}) {
    const std::string Text = "Invalid object type in TContainer";
    ExpectError<EInvalidObjectType>([&] { Array->Insert(Wrong); }, Text);
    ExpectError<EInvalidObjectType>([&] { Array->SetObj(1, Wrong); }, Text);
    ExpectError<EInvalidObjectType>([&] { Array->SetObj(99, Wrong); }, Text);  // type before index
    ExpectError<EInvalidObjectType>([&] { Array->BinarySearch(Wrong); }, Text);
    ExpectError<EInvalidObjectType>([&] { Array->LinearSearch(Wrong); }, Text);
  }
  EXPECT_EQ(ValuesIn(*Array), (TValues{1, 2}));
  // An object of a derived class passes the type check.
  Array->Insert(new TTrackedChild("3"));
  EXPECT_EQ(Array->GetSize(), 3);
}

TEST(ArrayIndex, EveryPositionalOperationChecksTheRange) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3});
  // SetObj looks at the type before the index, so it needs an object of the right class for the
  // index error to show. Spare can live on the stack because no call below succeeds in storing it.
  TTracked Spare("9");
  const std::vector<std::pair<const char*, std::function<void(TArrayIndex)>>> Operations = {
      {"GetObj", [&](TArrayIndex P) { Array->GetObj(P); }},
      {"SetObj", [&](TArrayIndex P) { Array->SetObj(P, &Spare); }},
      {"Delete", [&](TArrayIndex P) { Array->Delete(P); }},
      {"Swap first", [&](TArrayIndex P) { Array->Swap(P, 1); }},
      {"Swap second", [&](TArrayIndex P) { Array->Swap(1, P); }},
      {"CheckIndex", [&](TArrayIndex P) { Array->CheckIndex(P); }},
      {"CheckSortedState", [&](TArrayIndex P) { Array->CheckSortedState(P); }},
  };
  // With three objects, 4 is the first position past the end, and 0 is out of range because
  // positions start at 1.
  for (const auto& Operation : Operations)
    for (TArrayIndex P : {0, -1, 4, TArrayIndexMax}) {
      SCOPED_TRACE(std::string(Operation.first) + " at " + std::to_string(P));
      ExpectError<EInvalidIndex>([&] { Operation.second(P); }, "Invalid index in TContainer");
    }
  EXPECT_EQ(ValuesIn(*Array), (TValues{1, 2, 3}));
  EXPECT_TRUE(Array->QuerySorted());
}

TEST(ArrayDelete, MovesTheLastObjectIntoTheGap) {
  TLiveCheck Check;
  // Deleting position 1 of {10, 20, 30, 40} moves 40 there and gives {40, 20, 30}. Deleting
  // position 4 leaves no gap to fill, so the order stays.
  const std::vector<std::pair<TArrayIndex, TValues>> Cases = {
      {1, {40, 20, 30}}, {2, {10, 40, 30}}, {3, {10, 20, 40}}, {4, {10, 20, 30}}};
  for (const auto& [Position, Expected] : Cases) {
    auto Array = MakeArray({10, 20, 30, 40});
    Array->Delete(Position);
    EXPECT_EQ(ValuesIn(*Array), Expected) << "delete " << Position;
  }
}

// Sorted-state tracking: each case starts from an array of the given values
// (inserted in order), runs its steps and checks contents and flag.
struct TSortedCase {
  const char* Name;
  TValues Start;
  // May be empty when the starting inserts alone decide the flag.
  std::function<void(TArray&)> Steps;
  TValues Expected;
  bool Sorted;
};
void PrintTo(const TSortedCase& C, std::ostream* Out) { *Out << C.Name; }

class ArraySortedState : public ::testing::TestWithParam<TSortedCase> {};

// A change compares the new object only with the objects beside it. A bad pair clears the flag,
// and a later good pair does not set it again; that takes a sort, or a delete or clear that leaves
// fewer than two objects.
TEST_P(ArraySortedState, TracksTheOrderFromTheNeighbours) {
  const TSortedCase& C = GetParam();
  TLiveCheck Check;
  auto Array = MakeArray(C.Start);
  // Calling an empty std::function would throw std::bad_function_call.
  if (C.Steps) C.Steps(*Array);
  EXPECT_EQ(ValuesIn(*Array), C.Expected);
  EXPECT_EQ(Array->QuerySorted(), C.Sorted);
}

void InsertValue(TArray& Array, std::int32_t V) { Array.Insert(New(V)); }
void SetValue(TArray& Array, TArrayIndex P, std::int32_t V) { Array.SetObj(P, New(V)); }

// The flag depends on where the moved object lands. Deleting 20 from {10, 20, 30, 40} puts 40
// before 30 and clears it, while deleting 40 moves nothing. Deleting from {3, 1} leaves one
// object, which counts as sorted again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArraySortedState,
    ::testing::Values(
        TSortedCase{"AscendingInsertsStaySorted", {1, 2, 3}, {}, {1, 2, 3}, true},
        TSortedCase{"EqualInsertsStaySorted", {2, 2, 2}, {}, {2, 2, 2}, true},
        TSortedCase{"SmallerInsertUnsorts", {1, 2, 3, 0}, {}, {1, 2, 3, 0}, false},
        TSortedCase{
            "LaterAscentDoesNotResort", {1, 2, 0}, [](TArray& A) { InsertValue(A, 5); }, {1, 2, 0, 5}, false},
        TSortedCase{
            "DeleteInsideUnsorts", {10, 20, 30, 40}, [](TArray& A) { A.Delete(2); }, {10, 40, 30}, false},
        TSortedCase{
            "DeleteLastKeepsSorted", {10, 20, 30, 40}, [](TArray& A) { A.Delete(4); }, {10, 20, 30}, true},
        TSortedCase{"DeleteToOneResorts", {3, 1}, [](TArray& A) { A.Delete(1); }, {1}, true},
        TSortedCase{
            "SetObjInOrderKeepsSorted", {1, 5, 9}, [](TArray& A) { SetValue(A, 2, 7); }, {1, 7, 9}, true},
        TSortedCase{
            "SetObjOutOfOrderUnsorts", {1, 5, 9}, [](TArray& A) { SetValue(A, 2, 10); }, {1, 10, 9}, false},
        TSortedCase{"SetObjFirst", {1, 5, 9}, [](TArray& A) { SetValue(A, 1, 6); }, {6, 5, 9}, false},
        TSortedCase{"SetObjLast", {1, 5, 9}, [](TArray& A) { SetValue(A, 3, 4); }, {1, 5, 4}, false},
        TSortedCase{"OnlyNeighboursAreExamined",
                    {1, 2, 3, 4, 5},
                    [](TArray& A) {
                      // LocalSwap exchanges the objects without looking at the flag, so the array
                      // is now out of order but still marked sorted.
                      A.LocalSwap(1, 3);
                      // Position 5 has only position 4 beside it, and 4 before 5 is in order, so
                      // the disorder further down goes unnoticed.
                      A.CheckSortedState(5);
                    },
                    {3, 2, 1, 4, 5},
                    true},
        TSortedCase{
            "SwapOfEqualsKeepsSorted", {1, 2, 2, 3}, [](TArray& A) { A.Swap(2, 3); }, {1, 2, 2, 3}, true},
        TSortedCase{"SwapOfUnequalsUnsorts", {1, 2, 3}, [](TArray& A) { A.Swap(1, 3); }, {3, 2, 1}, false},
        TSortedCase{"SetCompareFuncUnsortsOneObject",
                    {4},
                    [](TArray& A) {
                      // A new compare function clears the flag even with one object stored and
                      // even when the function is the same as before. The two ascending inserts
                      // that follow do not bring it back.
                      A.SetCompareFunc(CompareTracked);
                      InsertValue(A, 5);
                      InsertValue(A, 6);
                    },
                    {4, 5, 6},
                    false},
        TSortedCase{"DeleteBelowTwoAfterSetCompareFunc",
                    {4, 5},
                    [](TArray& A) {
                      A.SetCompareFunc(CompareTracked);
                      // One object is left, so the flag returns although no sort has run.
                      A.Delete(2);
                    },
                    {4},
                    true},
        TSortedCase{"ClearResorts", {3, 1}, [](TArray& A) { A.Clear(); }, {}, true},
        TSortedCase{"QuickSortResorts", {3, 1, 2}, [](TArray& A) { A.QuickSort(); }, {1, 2, 3}, true},
        TSortedCase{"ShellSortResorts", {3, 1, 2}, [](TArray& A) { A.ShellSort(); }, {1, 2, 3}, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ArrayBinarySearch, RefusesUnsortedContentsUntilSorted) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3, 0});
  TTracked Zero("0");
  ExpectError<EArrayNotSorted>([&] { Array->BinarySearch(&Zero); }, "TArray is not sorted");
  // Moves 0 to the front, which makes the search legal and its answer 1.
  Array->QuickSort();
  EXPECT_EQ(Array->BinarySearch(&Zero), 1);
}

TEST(ArrayBinarySearch, EmptyArrayAnswersZeroEvenWhenUnsorted) {
  TArray Array(ClassOf<TTracked>(), CompareTracked, 1, 0);
  // Clears the flag, so an answer of 0 shows that emptiness is tested before sortedness.
  Array.SetCompareFunc(CompareTracked);
  TTracked Sought("1");
  EXPECT_EQ(Array.BinarySearch(&Sought), 0);
}

TEST(ArrayBinarySearch, OneObjectUnsortedBySetCompareFuncIsRefused) {
  TLiveCheck Check;
  auto Array = MakeArray({4});
  // A single object is in order under any compare function, yet the search goes by the flag and
  // refuses.
  Array->SetCompareFunc(CompareTracked);
  TTracked Sought("4");
  ExpectError<EArrayNotSorted>([&] { Array->BinarySearch(&Sought); }, "TArray is not sorted");
}

// Which of several equal objects the halving meets, and misses.
TEST(ArrayBinarySearch, ReturnsTheEqualObjectTheHalvingMeetsFirst) {
  TLiveCheck Check;
  // The middle is (low + high) / 2 rounded down, and the search stops at the first equal object it
  // meets. In {1, 2, 2, 2, 2, 2, 2} that is (1 + 7) / 2 = 4, not the lowest match at 2. Seeking 9
  // in {1, 3, 5, 7, 9} tries positions 3, 4 and 5. An absent value gives 0.
  const std::vector<std::tuple<TValues, std::int32_t, TArrayIndex>> Cases = {
      {{1, 2, 2, 2, 2, 2, 2}, 2, 4},
      {{2, 2, 3}, 2, 2},
      {{1, 2, 2, 2}, 2, 2},
      {{1, 1, 1, 1, 2}, 1, 3},
      {{1, 3, 5, 7, 9}, 9, 5},
      {{1, 3, 5, 7, 9}, 1, 1},
      {{1, 3, 5}, 4, 0},
      {{1, 3, 5}, 0, 0},
      {{1, 3, 5}, 6, 0},
      {{}, 6, 0},
      {{7}, 7, 1},
  };
  for (const auto& [Values, Sought, Position] : Cases) {
    auto Array = MakeArray(Values);
    TTracked Key(std::to_string(Sought));
    EXPECT_EQ(Array->BinarySearch(&Key), Position) << "seeking " << Sought;
  }
}

TEST(ArrayLinearSearch, ReturnsTheLowestEqualPositionOrZero) {
  TLiveCheck Check;
  auto Array = MakeArray({5, 3, 8, 3});
  // 3 is stored at positions 2 and 4, and the scan from the front stops at 2.
  const std::vector<std::pair<std::int32_t, TArrayIndex>> Cases = {{3, 2}, {5, 1}, {8, 3}, {4, 0}};
  for (const auto& [Sought, Position] : Cases) {
    TTracked Key(std::to_string(Sought));
    EXPECT_EQ(Array->LinearSearch(&Key), Position) << "seeking " << Sought;
  }
}

// The sought object goes first to the binary search's compare function and
// second to the linear search's.
TTracked* SoughtKey = nullptr;
// Answers equal only if the sought object arrives as the first argument, so a search that passes
// it second finds nothing.
TComparison EqualWhenSoughtFirst(TObject* A, TObject*) { return A == SoughtKey ? cmpEqual : cmpLess; }
TComparison EqualWhenSoughtSecond(TObject*, TObject* B) { return B == SoughtKey ? cmpEqual : cmpLess; }

TEST(ArraySearch, PassesTheSoughtObjectOnTheDocumentedSide) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3});
  TTracked Key("2");
  SoughtKey = &Key;
  // SetCompareFunc clears the flag, and the sort below is there to set it again so that the binary
  // search will run.
  Array->SetCompareFunc(EqualWhenSoughtFirst);
  Array->ShellSort();  // stored objects never compare greater: nothing moves
  // The first comparison already answers equal, so the result is the first middle, (1 + 3) / 2 =
  // 2.
  EXPECT_EQ(Array->BinarySearch(&Key), 2);
  Array->SetCompareFunc(EqualWhenSoughtSecond);
  // The linear search starts at position 1 and is told equal there, whatever value is stored.
  EXPECT_EQ(Array->LinearSearch(&Key), 1);
  // Key is about to go out of scope, so the global must not keep pointing at it.
  SoughtKey = nullptr;
}

// Ownership: what each dropping operation does with the objects it drops.
struct TOwnershipCase {
  const char* Name;
  // Takes the unique_ptr itself, so that a case can destroy the whole array.
  std::function<void(std::unique_ptr<TArray>&)> Drop;
  int Dropped;
  int Created = 0;  // new objects the drop stores in place of the dropped
};
void PrintTo(const TOwnershipCase& C, std::ostream* Out) { *Out << C.Name; }

class ArrayOwnership : public ::testing::TestWithParam<std::tuple<TOwnershipCase, bool>> {};

// Runs one dropping operation with and without ownership. An owning array must free exactly the
// dropped objects; otherwise they stay alive and the test frees them.
TEST_P(ArrayOwnership, DropsDestroyOnlyWhenOwning) {
  const auto& [C, Owning] = GetParam();
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3});
  const std::vector<TObject*> Objs = Contents(*Array);
  Array->SetOwnership(Owning);
  const int Before = TTracked::Live();
  C.Drop(Array);
  // Counts the objects freed by the drop. For SetObj when owning, 3 + 1 - 3 = 1; when not owning,
  // the old object lives on and 3 + 1 - 4 = 0.
  EXPECT_EQ(Before + C.Created - TTracked::Live(), Owning ? C.Dropped : 0);
  if (Owning) return;
  // The Destroy case has left no array, so nothing counts as kept.
  const std::vector<TObject*> Kept = Array ? Contents(*Array) : std::vector<TObject*>{};
  int Freed = 0;
  // An original object that the array no longer holds was dropped but not freed, so it is deleted
  // here.
  for (TObject* Obj : Objs)
    if (std::find(Kept.begin(), Kept.end(), Obj) == Kept.end()) {
      delete Obj;
      ++Freed;
    }
  EXPECT_EQ(Freed, C.Dropped);
  // Turning ownership back on also covers the object that the SetObj case stored.
  if (Array) Array->SetOwnership(true);  // the rest goes with the array
}

// Combines four operations with both ownership settings. The names carry both parts because test
// names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayOwnership,
    ::testing::Combine(::testing::Values(TOwnershipCase{"Delete", [](auto& A) { A->Delete(2); }, 1},
                                         TOwnershipCase{"Clear", [](auto& A) { A->Clear(); }, 3},
                                         TOwnershipCase{"SetObj", [](auto& A) { A->SetObj(2, New(2)); }, 1,
                                                        1},
                                         TOwnershipCase{"Destroy", [](auto& A) { A.reset(); }, 3}),
                       ::testing::Bool()),
    [](const auto& Info) {
      return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "Owning" : "NotOwning");
    });

TEST(ArrayOwnership, SetObjOfTheStoredObjectReleasesNothing) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3});
  TObject* Second = Array->GetObj(2);
  const int Before = TTracked::Live();
  // Releasing the old object without comparing the pointers would free the very object being
  // stored and leave the array with a dangling pointer.
  Array->SetObj(2, Second);
  EXPECT_EQ(TTracked::Live(), Before);
  EXPECT_EQ(Array->GetObj(2), Second);
  EXPECT_TRUE(Array->QuerySorted());
}

// Sorting: both sorts over the sizes around the median-of-three threshold,
// all-equal contents and larger random inputs with duplicates.
struct TSortInput {
  const char* Name;
  TValues Values;
};
void PrintTo(const TSortInput& Input, std::ostream* Out) { *Out << Input.Name; }

// Values lie between 0 and Range - 1, so a small Range forces duplicates: 500 values from a range
// of 4 must repeat. The fixed seed gives the same input on every run with the same standard
// library. Range must be at least 1.
TValues RandomValues(int Count, int Range, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::uniform_int_distribution<int> Value(0, Range - 1);
  TValues Values(Count);
  for (std::int32_t& V : Values) V = Value(Random);
  return Values;
}

// Counts down to 1: a Count of 3 gives {3, 2, 1}.
TValues Descending(int Count) {
  TValues Values(Count);
  for (int K = 0; K < Count; ++K) Values[K] = Count - K;
  return Values;
}

using TSort = void (TArray::*)();

struct TNamedSort {
  const char* Name;
  TSort Sort;
};
void PrintTo(const TNamedSort& Sort, std::ostream* Out) { *Out << Sort.Name; }

class ArraySort : public ::testing::TestWithParam<std::tuple<TNamedSort, TSortInput>> {};

TEST_P(ArraySort, SortsAscendingAndMarksSorted) {
  const auto& [Sort, Input] = GetParam();
  TLiveCheck Check;
  auto Array = MakeArray(Input.Values, 1, 64);
  Array->SetCompareFunc(CompareTracked);  // starts marked unsorted
  // Kept to check identity later. Values alone would not reveal a sort that stored one object
  // twice and lost another of equal value.
  std::vector<TObject*> Before = Contents(*Array);
  ((*Array).*Sort.Sort)();
  TValues Expected = Input.Values;
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(ValuesIn(*Array), Expected);
  EXPECT_TRUE(Array->QuerySorted());
  std::vector<TObject*> After = Contents(*Array);
  // Both lists are ordered by address, so they match exactly when they hold the same objects,
  // wherever the sort put them.
  std::sort(Before.begin(), Before.end());
  std::sort(After.begin(), After.end());
  EXPECT_EQ(After, Before) << "the sort lost or duplicated an object";
}

// TValues(7, 5) with parentheses means seven fives; braces would make the two values 7 and 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArraySort,
    ::testing::Combine(
        ::testing::Values(TNamedSort{"Shell", &TArray::ShellSort}, TNamedSort{"Quick", &TArray::QuickSort}),
        ::testing::Values(
            TSortInput{"Empty", {}}, TSortInput{"One", {4}}, TSortInput{"TwoAscending", {1, 2}},
            TSortInput{"TwoDescending", {2, 1}}, TSortInput{"Six", {6, 2, 5, 1, 4, 3}},
            TSortInput{"Seven", {7, 2, 6, 1, 5, 3, 4}}, TSortInput{"SevenWithTies", {3, 1, 3, 2, 1, 3, 2}},
            TSortInput{"AllEqualSeven", TValues(7, 5)}, TSortInput{"AllEqualFifty", TValues(50, 5)},
            TSortInput{"Descending", Descending(200)}, TSortInput{"RandomFewValues", RandomValues(500, 4, 1)},
            TSortInput{"Random", RandomValues(2000, 1000000, 2)})),
    [](const auto& Info) {
      return std::string(std::get<0>(Info.param).Name) + std::get<1>(Info.param).Name;
    });

// The exchanges of each sort decide where equal objects end up.
TEST(ArraySortOrder, EqualObjectsEndWhereTheExchangesPutThem) {
  TLiveCheck Check;
  // An entry in the list is the original position of the object that ends there. {3, 2, 1} means
  // that the first and third objects changed places although they are equal. Changing when a sort
  // exchanges equal objects breaks these lists even if the values still come out sorted.
  const std::vector<std::tuple<TSort, int, std::vector<int>>> Cases = {
      {&TArray::ShellSort, 7, {1, 2, 3, 4, 5, 6, 7}},  // only greater pairs are exchanged
      {&TArray::QuickSort, 2, {2, 1}},
      {&TArray::QuickSort, 3, {3, 2, 1}},
      {&TArray::QuickSort, 7, {7, 2, 4, 6, 3, 1, 5}},
  };
  for (const auto& [Sort, Count, Order] : Cases) {
    // The values are all 0, so only the pointers tell the objects apart.
    auto Array = MakeArray(TValues(Count, 0));
    std::vector<TObject*> Original = Contents(*Array);
    ((*Array).*Sort)();
    for (int K = 0; K < Count; ++K)
      EXPECT_EQ(Array->GetObj(K + 1), Original[Order[K] - 1]) << "count " << Count << " position " << K + 1;
  }
}

// The median of three asks (mid, R) before (mid, L), then (L, mid) before
// (L, R), whatever the compiler's order of evaluating arguments; the
// partition then starts from L against the chosen pivot.
std::vector<std::string>* CompareLog = nullptr;
// Logs the pair before comparing it. CompareLog must point to a log whenever the array may
// compare, and that includes Insert.
TComparison CompareLogged(TObject* A, TObject* B) {
  CompareLog->push_back(TextOf(A) + ":" + TextOf(B));
  return CompareTracked(A, B);
}

TEST(ArraySortOrder, MedianOfThreeComparesInItsOrder) {
  TLiveCheck Check;
  // With seven objects L is 1, mid is 4 and R is 7. In the first case 5:8 and 5:1 already show
  // that mid is the median, so the third entry, 1:5, belongs to the partition. In the second, four
  // comparisons settle on L, and the partition opens with 8:5 because the 8 from R stands at L by
  // then.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> Cases = {
      {{"1", "9a", "9b", "5", "9c", "9d", "8"}, {"5:8", "5:1", "1:5", "9a:5"}},        // mid is the median
      {{"5", "9a", "9b", "1", "9c", "9d", "8"}, {"1:8", "1:5", "5:1", "5:8", "8:5"}},  // L is
      {{"1", "9a", "9b", "8", "9c", "9d", "5"}, {"8:5", "8:1", "1:8", "1:5", "1:5"}},  // R is
  };
  for (const auto& [Texts, Calls] : Cases) {
    TArray Array(ClassOf<TTracked>(), CompareLogged, 7, 0);
    std::vector<std::string> Log;
    CompareLog = &Log;
    for (const std::string& Text : Texts) Array.Insert(new TTracked(Text));
    // The inserts compared neighbours too, and those entries are not part of the sort.
    Log.clear();
    Array.QuickSort();
    // Log ends with this round of the loop, so the global must not outlive it.
    CompareLog = nullptr;
    // Only the opening comparisons are checked. A log that is too short stays short and fails the
    // comparison below.
    Log.resize(std::min(Log.size(), Calls.size()));
    EXPECT_EQ(Log, Calls) << "first object " << Texts.front();
    EXPECT_TRUE(Array.QuerySorted());
  }
}

TEST(ArrayWithoutCompareFunc, WritesUnsortAndComparingOperationsRaise) {
  TLiveCheck Check;
  TArray Array(ClassOf<TTracked>(), nullptr, 4, 0);
  Array.Insert(New(1));
  // A single object has no neighbour, so no compare function is needed yet.
  EXPECT_TRUE(Array.QuerySorted());
  Array.Insert(New(2));
  // The second insert cannot check its order, so it clears the flag instead of raising.
  EXPECT_FALSE(Array.QuerySorted());
  TTracked Key("1");
  const std::string Text = "Compare function not registered";
  // The array is also unsorted here, so the missing compare function is reported ahead of the
  // sortedness error.
  ExpectError<ECompareFuncNotRegistered>([&] { Array.BinarySearch(&Key); }, Text);
  ExpectError<ECompareFuncNotRegistered>([&] { Array.LinearSearch(&Key); }, Text);
  ExpectError<ECompareFuncNotRegistered>([&] { Array.ShellSort(); }, Text);
  ExpectError<ECompareFuncNotRegistered>([&] { Array.QuickSort(); }, Text);
  EXPECT_EQ(ValuesIn(Array), (TValues{1, 2}));
}

// A compare function that raises after a number of calls.
int CallsLeft = 0;
// Lets CallsLeft comparisons through and raises on the next one: 0 fails at once, and 5 fails on
// the sixth.
TComparison CompareThenFail(TObject* A, TObject* B) {
  if (--CallsLeft < 0) throw Exception("compare failed");
  return CompareTracked(A, B);
}

TEST(ArraySortFailure, ACompareErrorKeepsEveryObjectAndTheFlag) {
  TLiveCheck Check;
  for (TSort Sort : {&TArray::ShellSort, &TArray::QuickSort})
    for (int Calls : {0, 5, 40}) {
      auto Array = MakeArray(RandomValues(64, 10, 3));
      // Installed after the inserts, which would otherwise use up the allowance. It also clears
      // the flag, which the failed sort must not set.
      Array->SetCompareFunc(CompareThenFail);
      std::vector<TObject*> Before = Contents(*Array);
      CallsLeft = Calls;
      EXPECT_THROW(((*Array).*Sort)(), Exception);
      EXPECT_FALSE(Array->QuerySorted());
      // The sort may stop with the objects in any order, but between exchanges each of them must
      // still be in the array exactly once; otherwise destroying the array would free one twice or
      // lose one.
      std::vector<TObject*> After = Contents(*Array);
      std::sort(Before.begin(), Before.end());
      std::sort(After.begin(), After.end());
      EXPECT_EQ(After, Before);
    }
}

// A compare function that raises while Insert or SetObj checks the order:
// the caller keeps the object it passed (and frees it), the array keeps
// what it had, so nothing is freed twice or lost.
bool CompareRaises = false;
TComparison CompareOrRaise(TObject* A, TObject* B) {
  if (CompareRaises) throw EConvertError("compare failed");
  return CompareTracked(A, B);
}

TEST(ArrayCompareFailure, InsertAndSetObjKeepTheirObjectsApart) {
  TLiveCheck Check;
  // Four slots for three objects, so the failing insert has room and the compare function is the
  // only thing that can raise.
  auto Array = std::make_unique<TArray>(ClassOf<TTracked>(), CompareOrRaise, 4, 0);
  Array->Insert(New(1));
  Array->Insert(New(2));
  TObject* const First = Array->GetObj(1);
  // Switched on only after both objects are stored, because the second insert compares as well.
  CompareRaises = true;
  std::unique_ptr<TObject> Extra(New(3));
  // Extra keeps ownership through the exception. Had the array stored the pointer before
  // comparing, both would free the object.
  EXPECT_THROW(Array->Insert(Extra.get()), EConvertError);
  EXPECT_EQ(ValuesIn(*Array), (TValues{1, 2}));
  std::unique_ptr<TObject> Replacement(New(4));
  EXPECT_THROW(Array->SetObj(1, Replacement.get()), EConvertError);
  // The old object must still be in place and alive, so SetObj may not release it until the
  // comparison has succeeded.
  EXPECT_EQ(Array->GetObj(1), First);
  // The global would otherwise make later users of this compare function fail too.
  CompareRaises = false;
  EXPECT_EQ(ValuesIn(*Array), (TValues{1, 2}));
  EXPECT_TRUE(Array->QuerySorted());
}

// A compare function that calls everything less must not walk the quick
// sort's scan outside the range.
TComparison AlwaysLess(TObject*, TObject*) { return cmpLess; }

TEST(ArraySortFailure, AlwaysLessCompareStaysInsideTheArray) {
  TLiveCheck Check;
  for (int Count : {2, 7, 30}) {
    auto Array = MakeArray(Descending(Count));
    Array->SetCompareFunc(AlwaysLess);
    Array->QuickSort();
    Array->ShellSort();
    // No order is right under such a function, so only the size is checked. A scan that relied on
    // meeting an object not less than the pivot would have run past the end.
    EXPECT_EQ(Array->GetSize(), Count);
  }
}

// Keeps one entry in both lists for each visit, so a wrong number of calls shows as well as a
// wrong value.
struct TWalkLog {
  std::vector<std::int32_t> Values;
  std::vector<std::int32_t> Data;
  void Visit(TObject* Obj, std::int32_t CallBackData) {
    Values.push_back(ValueOf(Obj));
    Data.push_back(CallBackData);
  }
};

// VisitProc is a plain function with no object of its own, so it finds its log here. It must be
// set before the walk starts.
TWalkLog* ProcLog = nullptr;
void VisitProc(TObject* Obj, std::int32_t CallBackData) { ProcLog->Visit(Obj, CallBackData); }

TEST(ArrayWalk, VisitsPositionsInOrderWithTheCallBackData) {
  TLiveCheck Check;
  // {3, 1, 2} is unsorted on purpose, to show that the walk follows positions and not values.
  for (const TValues& Values : {TValues{}, TValues{3, 1, 2}}) {
    auto Array = MakeArray(Values);
    TWalkLog ByProc;
    ProcLog = &ByProc;
    Array->ForEachCallProc(VisitProc, 42);
    TWalkLog ByMethod;
    // BindMethod ties the call to ByMethod, so this form needs no global.
    Array->ForEachCallMethod(BindMethod(&ByMethod, &TWalkLog::Visit), -7);
    EXPECT_EQ(ByProc.Values, Values);
    EXPECT_EQ(ByMethod.Values, Values);
    EXPECT_EQ(ByProc.Data, TValues(Values.size(), 42));
    EXPECT_EQ(ByMethod.Data, TValues(Values.size(), -7));
    ProcLog = nullptr;
  }
}

TEST(ArrayWalk, ReadsTheSizeOnceAndStopsWhenTheArrayShrinks) {
  TLiveCheck Check;
  auto Array = MakeArray({1, 2, 3, 4});
  TValues Seen;
  Array->ForEachCallMethod(
      [&](TObject* Obj, std::int32_t) {
        Seen.push_back(ValueOf(Obj));
        // The walk has already taken its limit of 4, so the new object at position 5 would not be
        // visited even if it stayed.
        if (Seen.size() == 1) Array->Insert(New(5));
        if (Seen.size() == 2) {
          // Removes 5 and then 4, leaving three objects. The walk still visits position 3 and
          // stops before position 4, which no longer exists.
          Array->Delete(Array->GetSize());
          Array->Delete(Array->GetSize());
        }
      },
      0);
  EXPECT_EQ(Seen, (TValues{1, 2, 3}));
}

}  // namespace
}  // namespace quillet::test
