/*
 * Runs the same operations on ordered, unordered and circular lists and compares the outcome as
 * text. A list is made by MakeList, loaded from a string of objects by Fill, changed by a table
 * entry, and printed by Describe, where * stands before the current object and ^ before the marked
 * one. One table holds calls that succeed, another calls that must raise and leave the list as it
 * was; separate tests cover lists with no compare function and the callback walks. Stored objects
 * belong to the lists and sought ones to a shared pool, which lets the fixture check that nothing
 * leaks.
 */
#include "quillet/ObjList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/quillet/ListProbe.h"

namespace quillet::test {
namespace {

using K = TListKind;
const std::vector<K> Ordered = {K::Ordered};
// Circular lists are grouped here because they place and search objects as unordered ones do; they
// differ in what follows the tail and precedes the head.
const std::vector<K> Unordered = {K::Unordered, K::Circular};
// The kinds whose ends stop GotoNext and GotoPrev, where a ring wraps around.
const std::vector<K> Linear = {K::Ordered, K::Unordered};
const std::vector<K> Circular = {K::Circular};
const std::vector<K> All = {K::Ordered, K::Unordered, K::Circular};

// Sought objects, freed after each case.
std::vector<std::unique_ptr<TTracked>>& Keys() {
  // The pool holds pointers, so an object returned by Key stays at its address while the vector
  // grows. It is emptied in TearDown, so keys pile up over all entries of a table.
  static std::vector<std::unique_ptr<TTracked>> Pool;
  return Pool;
}
TTracked* Key(const char* Text) { return Keys().emplace_back(std::make_unique<TTracked>(Text)).get(); }
// Live objects other than sought ones.
int LiveStored() { return TTracked::Live() - static_cast<int>(Keys().size()); }
TTracked* New(const char* Text) { return new TTracked(Text); }
// The cast is unchecked, so it may be used only in entries whose kinds are Unordered.
TUnorderedList& U(TOrderedList& L) { return static_cast<TUnorderedList&>(L); }
std::string B(bool Value) { return Value ? "true" : "false"; }
// Hands the detached object back to the test, which frees it.
std::string Took(TObject* Obj) {
  // The text is built before Owned goes out of scope and frees the object.
  std::unique_ptr<TObject> Owned(Obj);
  return TextOf(Obj);
}

// One operation and its outcome. An entry runs once for each of its kinds, on a new list each
// time, so entries do not depend on each other.
struct TStateCase {
  const char* Name;
  // Lists just the kinds that share this outcome; where kinds differ, as for GotoNext on the tail,
  // there are two entries.
  std::vector<K> Kinds;
  // Objects are inserted from left to right, so this is call order and not necessarily list order:
  // an ordered list given "5 1 3" becomes 1 *3 5. The last one inserted is current when Act
  // starts.
  const char* Start;  // filled with Fill
  // Entries with several steps chain them with the comma operator, which runs them from left to
  // right and returns the last operand, often just "" when there is no result to check.
  std::function<std::string(TOrderedList&)> Act;
  const char* Result;
  // Text without a * means that no node is current, which can happen in a list that still holds
  // objects.
  const char* After;
};

// Current positions and results of the list operations.
const std::vector<TStateCase>& StateCases() {
  // In an ordered list "1 3a 3b 5" becomes 1 3b 3a 5, since 3b equals 3a and goes before it;
  // occurrence 2 of 3 is therefore 3a. A failed Search keeps the current node, but a failed
  // SearchAndPosition moves it: in 1 3 5, seeking 4 stops on 5, while seeking 9 leaves no current
  // node. GotoNext and GotoPrev then return false even in a ring, and an unordered Insert appends.
  // Detaching moves on to the next node, or back to the previous one if the tail was removed.
  static const std::vector<TStateCase> Table = {
      {"sorted insert", Ordered, "5 1 3", [](TOrderedList&) { return ""; }, "", "1 *3 5"},
      {"equal object goes before the existing one", Ordered, "5 1 3",
       [](TOrderedList& L) { return L.Insert(New("3b")), ""; }, "", "1 *3b 3 5"},
      {"insert greater than all appends", Ordered, "5 1 3",
       [](TOrderedList& L) { return L.Insert(New("7")), ""; }, "", "1 3 5 *7"},
      {"insert less than all prepends", Ordered, "5 1 3",
       [](TOrderedList& L) { return L.Insert(New("0")), ""; }, "", "*0 1 3 5"},
      {"second occurrence is the one inserted first", Ordered, "1 3a 3b 5",
       [](TOrderedList& L) { return B(L.Search(Key("3"), 2)); }, "true", "1 3b *3a 5"},
      {"third occurrence of two is not found", Ordered, "1 3a 3b 5",
       [](TOrderedList& L) { return B(L.Search(Key("3"), 3)); }, "false", "1 3b 3a *5"},
      {"ordered search past all leaves current", Ordered, "1 3 5",
       [](TOrderedList& L) { return B(L.Search(Key("9"), 1)); }, "false", "1 3 *5"},
      {"position greater than all runs off the end", Ordered, "1 3 5",
       [](TOrderedList& L) { return B(L.SearchAndPosition(Key("9"), 1)); }, "false", "1 3 5"},
      {"position between stops on the greater neighbour", Ordered, "1 3 5",
       [](TOrderedList& L) { return B(L.SearchAndPosition(Key("4"), 1)); }, "false", "1 3 *5"},
      {"position on an equal object", Ordered, "1 3 5",
       [](TOrderedList& L) { return B(L.SearchAndPosition(Key("3"), 1)); }, "true", "1 *3 5"},
      {"position in an empty list", All, "",
       [](TOrderedList& L) { return B(L.SearchAndPosition(Key("3"), 1)); }, "false", ""},
      {"equality search counts from the head", Unordered, "3a 1 3b 2",
       [](TOrderedList& L) { return B(L.Search(Key("3"), 2)); }, "true", "3a 1 *3b 2"},
      {"equality search does not stop at a greater object", Unordered, "5 1 3",
       [](TOrderedList& L) { return B(L.Search(Key("1"), 1)); }, "true", "5 *1 3"},
      {"equality search not found leaves current", Unordered, "3a 1 3b 2",
       [](TOrderedList& L) { return L.GotoFirst(), B(L.Search(Key("3"), 3)); }, "false", "*3a 1 3b 2"},
      {"insert into empty, then again, keeps call order", Unordered, "",
       [](TOrderedList& L) { return L.Insert(New("1")), L.Insert(New("2")), ""; }, "", "1 *2"},
      {"insert after the first node", Unordered, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), L.Insert(New("9")), ""; }, "", "1 *9 2 3"},
      {"insert with no current node appends", Unordered, "1 2 3",
       [](TOrderedList& L) { return L.SearchAndPosition(Key("9"), 1), L.Insert(New("0")), ""; }, "",
       "1 2 3 *0"},
      {"insert at head", Unordered, "1 2", [](TOrderedList& L) { return U(L).InsertAtHead(New("0")), ""; },
       "", "*0 1 2"},
      {"insert at tail", Unordered, "1 2",
       [](TOrderedList& L) { return L.GotoFirst(), U(L).InsertAtTail(New("9")), ""; }, "", "1 2 *9"},
      {"insert at head of empty", Unordered, "",
       [](TOrderedList& L) { return U(L).InsertAtHead(New("7")), ""; }, "", "*7"},
      {"insert at tail of empty", Unordered, "",
       [](TOrderedList& L) { return U(L).InsertAtTail(New("7")), ""; }, "", "*7"},
      {"detach the tail moves back", All, "1 2 3", [](TOrderedList& L) { return Took(L.DetachCurrent()); },
       "3", "1 *2"},
      {"detach the head moves on", All, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), Took(L.DetachCurrent()); }, "1", "*2 3"},
      {"detach in the middle moves on", All, "1 2 3",
       [](TOrderedList& L) { return L.GotoNth(2), Took(L.DetachCurrent()); }, "2", "1 *3"},
      {"detach the only node empties the list", All, "1",
       [](TOrderedList& L) { return Took(L.DetachCurrent()); }, "1", ""},
      {"delete found", All, "1 2 3", [](TOrderedList& L) { return B(L.Delete(Key("2"), 1)); }, "true",
       "1 *3"},
      {"delete the tail", All, "1 2 3", [](TOrderedList& L) { return B(L.Delete(Key("3"), 1)); }, "true",
       "1 *2"},
      {"delete not found", All, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), B(L.Delete(Key("4"), 1)); }, "false", "*1 2 3"},
      {"delete current", All, "1 2 3", [](TOrderedList& L) { return L.GotoFirst(), L.DeleteCurrent(), ""; },
       "", "*2 3"},
      {"first by position is the head", All, "1 2 3 4 5",
       [](TOrderedList& L) { return TextOf(L.GetNthObj(1)); }, "1", "*1 2 3 4 5"},
      {"second by position", All, "1 2 3 4 5", [](TOrderedList& L) { return TextOf(L.GetNthObj(2)); }, "2",
       "1 *2 3 4 5"},
      {"middle by position", All, "1 2 3 4 5", [](TOrderedList& L) { return TextOf(L.GetNthObj(3)); }, "3",
       "1 2 *3 4 5"},
      {"last by position is the tail", All, "1 2 3 4 5",
       [](TOrderedList& L) { return L.GotoFirst(), TextOf(L.GetNthObj(5)); }, "5", "1 2 3 4 *5"},
      {"only node by position", All, "1", [](TOrderedList& L) { return TextOf(L.GetNthObj(1)); }, "1", "*1"},
      {"first", All, "1 2 3", [](TOrderedList& L) { return B(L.GotoFirst()); }, "true", "*1 2 3"},
      {"last", All, "1 2 3", [](TOrderedList& L) { return L.GotoFirst(), B(L.GotoLast()); }, "true",
       "1 2 *3"},
      {"first of empty", All, "", [](TOrderedList& L) { return B(L.GotoFirst()); }, "false", ""},
      {"last of empty", All, "", [](TOrderedList& L) { return B(L.GotoLast()); }, "false", ""},
      {"next", All, "1 2 3", [](TOrderedList& L) { return L.GotoFirst(), B(L.GotoNext()); }, "true",
       "1 *2 3"},
      {"previous", All, "1 2 3", [](TOrderedList& L) { return B(L.GotoPrev()); }, "true", "1 *2 3"},
      {"next on the tail stops", Linear, "1 2 3", [](TOrderedList& L) { return B(L.GotoNext()); }, "false",
       "1 2 *3"},
      {"previous on the head stops", Linear, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), B(L.GotoPrev()); }, "false", "*1 2 3"},
      {"next on the tail wraps to the head", Circular, "1 2 3",
       [](TOrderedList& L) { return B(L.GotoNext()); }, "true", "*1 2 3"},
      {"previous on the head wraps to the tail", Circular, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), B(L.GotoPrev()); }, "true", "1 2 *3"},
      {"next wraps onto the only node", Circular, "1", [](TOrderedList& L) { return B(L.GotoNext()); },
       "true", "*1"},
      {"next in an empty list", All, "", [](TOrderedList& L) { return B(L.GotoNext()); }, "false", ""},
      {"previous in an empty list", All, "", [](TOrderedList& L) { return B(L.GotoPrev()); }, "false", ""},
      {"next with no current node", All, "1 2 3",
       [](TOrderedList& L) { return L.SearchAndPosition(Key("9"), 1), B(L.GotoNext()); }, "false", "1 2 3"},
      {"previous with no current node", All, "1 2 3",
       [](TOrderedList& L) { return L.SearchAndPosition(Key("9"), 1), B(L.GotoPrev()); }, "false", "1 2 3"},
      {"clear", All, "1 2 3", [](TOrderedList& L) { return L.Clear(), B(L.QueryEmpty()); }, "true", ""},
      {"replace the current object", All, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), L.SetCurrentObj(New("8")), ""; }, "", "*8 2 3"},
      {"replace the current object by itself", All, "1 2 3",
       [](TOrderedList& L) { return L.SetCurrentObj(L.GetCurrentObj()), TextOf(L.GetCurrentObj()); }, "3",
       "1 2 *3"},
      {"marker remembers a node", All, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), L.SetMarker(), L.GotoLast(), B(L.IsOnMarker()); }, "false",
       "^1 2 *3"},
      {"back to the marker", All, "1 2 3",
       [](TOrderedList& L) { return L.GotoFirst(), L.SetMarker(), L.GotoLast(), L.GotoMarker(), ""; }, "",
       "^*1 2 3"},
      {"marker survives the removal of another node", All, "1 2 3",
       [](TOrderedList& L) { return L.SetMarker(), L.GotoFirst(), L.DeleteCurrent(), ""; }, "", "*2 ^3"},
  };
  return Table;
}

class ObjListTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The lists of the test body are gone by now, so once the pool is emptied, an object still
    // alive was freed by nobody.
    Keys().clear();
    EXPECT_EQ(TTracked::Live(), 0) << "objects leaked";
  }
};

TEST_F(ObjListTest, OperationsLeaveTheDocumentedPosition) {
  for (const TStateCase& C : StateCases()) {
    for (K Kind : C.Kinds) {
      SCOPED_TRACE(std::string(KindName(Kind)) + ": " + C.Name);
      auto List = MakeList(Kind);
      // Fill also gets the kind, and the list is new for each pass, so a position or marker cannot
      // carry over from the previous entry.
      Fill(*List, Kind, C.Start);
      EXPECT_EQ(C.Act(*List), C.Result);
      EXPECT_EQ(Describe(*List), C.After);
    }
  }
}

// A call that must raise. Prepare brings the list into the needed state first, and what it changes
// is not counted as a change made by Act.
struct TFailureCase {
  const char* Name;
  const char* Start;
  std::function<void(TOrderedList&)> Prepare;  // may be empty
  std::function<void(TOrderedList&)> Act;
  // Tests the type of the exception at run time, so entries for different exception classes fit in
  // one table.
  std::function<bool(const Exception&)> IsKind;
  const char* Message;
};

template <class E>
std::function<bool(const Exception&)> Kind() {
  // The pointer form of dynamic_cast gives null on a mismatch instead of raising. Classes derived
  // from E are accepted too.
  return [](const Exception& X) { return dynamic_cast<const E*>(&X) != nullptr; };
}

// The sought 9 must be missing from the list and greater than its objects. The search then passes
// the tail in all kinds and leaves no current node, though the list is not empty.
void OffTheEnd(TOrderedList& L) { L.SearchAndPosition(Key("9"), 1); }

// Every failing call raises its kind and changes nothing, in all three
// kinds of list.
const std::vector<TFailureCase>& FailureCases() {
  // Occurrences and positions count from 1, so in "1 2" both 0 and 3 are invalid positions.
  // EContainerIsEmpty also covers a list that has objects but no current node. The replacement
  // offered to SetCurrentObj comes from Key, because the call raises before taking it and the pool
  // still has to free it.
  static const std::vector<TFailureCase> Table = {
      {"search for occurrence 0",
       "1 2",
       {},
       [](TOrderedList& L) { L.Search(Key("1"), 0); },
       Kind<EInvalidOccurrenceSought>(),
       "Invalid occurrence sought in TContainer"},
      {"position for occurrence -1",
       "1 2",
       {},
       [](TOrderedList& L) { L.SearchAndPosition(Key("1"), -1); },
       Kind<EInvalidOccurrenceSought>(),
       "Invalid occurrence sought in TContainer"},
      {"delete occurrence 0",
       "1 2",
       {},
       [](TOrderedList& L) { L.Delete(Key("1"), 0); },
       Kind<EInvalidOccurrenceSought>(),
       "Invalid occurrence sought in TContainer"},
      {"position 0",
       "1 2",
       {},
       [](TOrderedList& L) { L.GetNthObj(0); },
       Kind<EInvalidIndex>(),
       "Invalid index in TContainer"},
      {"position after the tail",
       "1 2",
       {},
       [](TOrderedList& L) { L.GetNthObj(3); },
       Kind<EInvalidIndex>(),
       "Invalid index in TContainer"},
      {"go to position 0",
       "1 2",
       {},
       [](TOrderedList& L) { L.GotoNth(0); },
       Kind<EInvalidIndex>(),
       "Invalid index in TContainer"},
      {"go to position 1 of empty",
       "",
       {},
       [](TOrderedList& L) { L.GotoNth(1); },
       Kind<EInvalidIndex>(),
       "Invalid index in TContainer"},
      {"detach from empty",
       "",
       {},
       [](TOrderedList& L) { L.DetachCurrent(); },
       Kind<EContainerIsEmpty>(),
       "TContainer is empty"},
      {"detach off the end", "1 2", OffTheEnd, [](TOrderedList& L) { L.DetachCurrent(); },
       Kind<EContainerIsEmpty>(), "TContainer is empty"},
      {"delete current off the end", "1 2", OffTheEnd, [](TOrderedList& L) { L.DeleteCurrent(); },
       Kind<EContainerIsEmpty>(), "TContainer is empty"},
      {"read current off the end", "1 2", OffTheEnd, [](TOrderedList& L) { L.GetCurrentObj(); },
       Kind<EContainerIsEmpty>(), "TContainer is empty"},
      {"replace current off the end", "1 2", OffTheEnd, [](TOrderedList& L) { L.SetCurrentObj(Key("7")); },
       Kind<EContainerIsEmpty>(), "TContainer is empty"},
      {"marker whose node was detached", "1 2",
       [](TOrderedList& L) {
         // Fill left 2 current, so the marker and the detach concern the same node. The marker has
         // to be dropped with it, or GotoMarker would go to a node that is no longer in the list.
         L.SetMarker();
         Took(L.DetachCurrent());
       },
       [](TOrderedList& L) { L.GotoMarker(); }, Kind<EMarkerNotSet>(), "TContainer marker is not set"},
      {"marker whose node was deleted", "1 2",
       [](TOrderedList& L) {
         L.GotoFirst();
         L.SetMarker();
         // Removes the marked node through a search rather than as the current node; the marker
         // must be dropped on this path as well.
         L.Delete(Key("1"), 1);
       },
       [](TOrderedList& L) { L.GotoMarker(); }, Kind<EMarkerNotSet>(), "TContainer marker is not set"},
      {"marker of a cleared list", "1 2",
       [](TOrderedList& L) {
         L.SetMarker();
         L.Clear();
       },
       [](TOrderedList& L) { L.GotoMarker(); }, Kind<EMarkerNotSet>(), "TContainer marker is not set"},
  };
  return Table;
}

TEST_F(ObjListTest, FailuresRaiseTheirKindAndChangeNothing) {
  for (const TFailureCase& C : FailureCases()) {
    for (K ListKind : AllListKinds) {
      SCOPED_TRACE(std::string(KindName(ListKind)) + ": " + C.Name);
      auto List = MakeList(ListKind);
      Fill(*List, ListKind, C.Start);
      if (C.Prepare) C.Prepare(*List);
      // Taken after Prepare, so it records the state Act starts from. Describe must not move the
      // current node, or entries that rely on being off the end would test something else.
      const std::string Before = Describe(*List);
      const int LiveBefore = LiveStored();
      try {
        C.Act(*List);
        // Does not end the test, so the state checks below still run for a call that raised
        // nothing.
        ADD_FAILURE() << "nothing raised";
      } catch (const Exception& E) {
        EXPECT_TRUE(C.IsKind(E)) << E.Message();
        EXPECT_EQ(E.Message(), C.Message);
      }
      EXPECT_EQ(Describe(*List), Before);
      // Catches an object freed or left behind by the failed call, which the printed list might
      // not show.
      EXPECT_EQ(LiveStored(), LiveBefore);
    }
  }
}

TEST_F(ObjListTest, ListWithoutCompareFunctionRefusesToCompare) {
  auto Sorted = MakeList(K::Ordered, nullptr);
  // An ordered insert needs the function even when the list is empty. It raises before taking the
  // object, so the key remains the pool's to free.
  EXPECT_THROW(Sorted->Insert(Key("1")), ECompareFuncNotRegistered);
  EXPECT_EQ(Describe(*Sorted), "");
  for (K ListKind : Unordered) {
    SCOPED_TRACE(KindName(ListKind));
    auto List = MakeList(ListKind, nullptr);
    // Filling works here because an unordered insert goes by the current position and compares
    // nothing.
    Fill(*List, ListKind, "1 2");
    EXPECT_THROW(List->Search(Key("1"), 1), ECompareFuncNotRegistered);
    EXPECT_THROW(List->Delete(Key("1"), 1), ECompareFuncNotRegistered);
    EXPECT_THROW(List->SearchAndPosition(Key("1"), 1), ECompareFuncNotRegistered);
    // The refusal comes before any move: even SearchAndPosition, which may change the position
    // when it fails to find, leaves 2 current.
    EXPECT_EQ(Describe(*List), "1 *2");
  }
}

TEST_F(ObjListTest, WalkVisitsHeadToTailOnceAndEndsOnTheTail) {
  struct TWalkCase {
    const char* Start;
    const char* After;
  };
  for (K ListKind : AllListKinds) {
    for (TWalkCase C : {TWalkCase{"", ""}, TWalkCase{"1", "*1"}, TWalkCase{"1 2 3", "1 2 *3"}}) {
      SCOPED_TRACE(std::string(KindName(ListKind)) + ": [" + C.Start + "]");
      auto List = MakeList(ListKind);
      Fill(*List, ListKind, C.Start);
      // Fill already leaves the tail current. Moving to the head first makes the final position a
      // result of the walk.
      List->GotoFirst();
      std::string Seen;
      List->ForEachCallMethod(
          [&Seen](TObject* Obj, std::int32_t Data) {
            EXPECT_EQ(Data, 42);
            // Joins the visited objects with single spaces, giving "1", "1 2", "1 2 3", so the
            // result can be compared with Start. That holds for ordered lists because Start is
            // already sorted.
            Seen += (Seen.empty() ? "" : " ") + TextOf(Obj);
          },
          42);
      EXPECT_EQ(Seen, C.Start);
      EXPECT_EQ(Describe(*List), C.After);
    }
  }
}

// A plain function cannot capture variables, so it reports through these two globals, which have
// to be reset before each walk.
int ProcCalls = 0;
std::int32_t ProcSum = 0;
void CountCall(TObject* Obj, std::int32_t CallBackData) {
  ++ProcCalls;
  // Multiplying by the callback data shows that it reaches each call: 1*10 + 2*10 + 3*10 = 60.
  ProcSum += static_cast<TTracked*>(Obj)->Value() * CallBackData;
}

TEST_F(ObjListTest, WalkWithPlainProcedure) {
  for (K ListKind : AllListKinds) {
    SCOPED_TRACE(KindName(ListKind));
    ProcCalls = 0;
    ProcSum = 0;
    auto List = MakeList(ListKind);
    Fill(*List, ListKind, "1 2 3");
    List->ForEachCallProc(CountCall, 10);
    EXPECT_EQ(ProcCalls, 3);
    EXPECT_EQ(ProcSum, 60);
  }
}

// A callback that removes the current node steers the walk: it goes on
// from the node that DetachCurrent leaves current, so 1 and 3 are visited
// and removed, and 2, now the tail, ends the walk.
TEST_F(ObjListTest, CallbackThatDeletesSteersTheWalk) {
  for (K ListKind : AllListKinds) {
    SCOPED_TRACE(KindName(ListKind));
    auto List = MakeList(ListKind);
    Fill(*List, ListKind, "1 2 3");
    std::string Seen;
    TOrderedList* L = List.get();
    List->ForEachCallMethod(
        [L, &Seen](TObject* Obj, std::int32_t) {
          // The text has to be read first, as DeleteCurrent frees the object.
          Seen += TextOf(Obj);
          L->DeleteCurrent();
        },
        0);
    // Deleting 1 makes 2 current, and the walk then steps past it to 3. Deleting 3, the tail,
    // moves back to 2, where the walk ends even in a ring.
    EXPECT_EQ(Seen, "13");
    EXPECT_EQ(Describe(*List), "*2");
  }
}

}  // namespace
}  // namespace quillet::test
