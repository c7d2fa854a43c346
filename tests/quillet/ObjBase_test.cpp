// The container base, exercised through the lists: type checks, ownership,
// the current object and the marker.
#include "quillet/ObjBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/quillet/ListProbe.h"

namespace quillet::test {
namespace {

class ObjBaseTest : public ::testing::Test {
protected:
  // Runs after the test body, when its local lists and objects are already gone, so anything still
  // counted has leaked.
  void TearDown() override { EXPECT_EQ(TTracked::Live(), 0) << "objects leaked"; }
};

struct TTypeCase {
  const char* Name;
  std::function<TObject*()> Make;  // the object offered, owned by the test
  bool Accepted;
};

struct TTakeCase {
  const char* Name;
  std::function<void(TOrderedList&, TObject*)> Take;
  // Set for calls that go through U(), so that the loop skips them for ordered lists.
  bool UnorderedOnly;
};

// The cast is unchecked. It holds only for a list that really is a TUnorderedList, which the
// UnorderedOnly flag ensures.
TUnorderedList& U(TOrderedList& L) { return static_cast<TUnorderedList&>(L); }

TEST_F(ObjBaseTest, EveryOperationTakingAnObjectChecksItsClass) {
  const std::vector<TTypeCase> Objects = {
      {"absent", [] { return nullptr; }, false},
      {"unrelated class", [] { return new TStranger(); }, false},
      {"base class of the element class", [] { return new TObject(); }, false},
      {"element class", [] { return new TTracked("1"); }, true},
      {"derived class", [] { return new TTrackedChild("1"); }, true},
  };
  const std::vector<TTakeCase> Takers = {
      {"Insert", [](TOrderedList& L, TObject* O) { L.Insert(O); }, false},
      {"InsertAtHead", [](TOrderedList& L, TObject* O) { U(L).InsertAtHead(O); }, true},
      {"InsertAtTail", [](TOrderedList& L, TObject* O) { U(L).InsertAtTail(O); }, true},
      {"Search", [](TOrderedList& L, TObject* O) { L.Search(O, 1); }, false},
      {"SearchAndPosition", [](TOrderedList& L, TObject* O) { L.SearchAndPosition(O, 1); }, false},
      {"Delete", [](TOrderedList& L, TObject* O) { L.Delete(O, 1); }, false},
  };
  for (const TTakeCase& T : Takers) {
    for (const TTypeCase& C : Objects) {
      for (TListKind Kind : AllListKinds) {
        if (Kind == TListKind::Ordered && T.UnorderedOnly) continue;
        SCOPED_TRACE(std::string(KindName(Kind)) + " " + T.Name + ": " + C.Name);
        // A new list for each combination keeps one operation's effects out of the next.
        auto List = MakeList(Kind);
        Fill(*List, Kind, "5");
        // Declared after the list, so it is destroyed first. An accepted object still in the
        // owning list at that point would be freed twice, hence the detach at the end; the key 1
        // can't be confused with the 5 already there.
        std::unique_ptr<TObject> Obj(C.Make());
        if (C.Accepted) {
          EXPECT_NO_THROW(T.Take(*List, Obj.get()));
        } else {
          // Caught by hand instead of with EXPECT_THROW because the message is checked as well.
          try {
            T.Take(*List, Obj.get());
            ADD_FAILURE() << "accepted";
          } catch (const EInvalidObjectType& E) {
            EXPECT_EQ(E.Message(), "Invalid object type in TContainer");
          }
          // A refused object must change neither the contents nor the position.
          EXPECT_EQ(Describe(*List), "*5");
        }
        // An inserted object goes back to its owner here.
        if (C.Accepted && List->Search(Obj.get(), 1)) List->DetachCurrent();
      }
    }
  }
}

TEST_F(ObjBaseTest, ContainerWithoutElementClassRejectsEverything) {
  TUnorderedList List(nullptr, CompareTracked);
  TTracked Obj("1");
  // With no element class to match, even an ordinary object is refused, so the list never owns
  // this stack object.
  EXPECT_THROW(List.Insert(&Obj), EInvalidObjectType);
  EXPECT_TRUE(List.QueryEmpty());
}

TEST_F(ObjBaseTest, NewContainerHasNoCurrentObjectAndNoMarker) {
  for (TListKind Kind : AllListKinds) {
    SCOPED_TRACE(KindName(Kind));
    auto List = MakeList(Kind);
    EXPECT_TRUE(List->QueryEmpty());
    EXPECT_EQ(List->GetSize(), 0);
    EXPECT_TRUE(List->GetOwnership());
    TTracked Obj("1");
    try {
      List->GetCurrentObj();
      ADD_FAILURE() << "GetCurrentObj returned";
    } catch (const EContainerIsEmpty& E) {
      EXPECT_EQ(E.Message(), "TContainer is empty");
    }
    EXPECT_THROW(List->SetCurrentObj(&Obj), EContainerIsEmpty);
    // No current node and no marker count as being on the marker, yet going to it still raises.
    EXPECT_TRUE(List->IsOnMarker());
    try {
      List->GotoMarker();
      ADD_FAILURE() << "GotoMarker returned";
    } catch (const EMarkerNotSet& E) {
      EXPECT_EQ(E.Message(), "TContainer marker is not set");
    }
  }
}

TEST_F(ObjBaseTest, MarkerSetWithoutCurrentNodeStaysUnset) {
  auto List = MakeList(TListKind::Unordered);
  Fill(*List, TListKind::Unordered, "1 2");
  // The list has no third object equal to the current one, so the search ends without a current
  // node. SetMarker then has nothing to record, and the marker stays unset.
  List->SearchAndPosition(List->GetCurrentObj(), 3);  // runs off the end
  List->SetMarker();
  EXPECT_TRUE(List->IsOnMarker());
  EXPECT_THROW(List->GotoMarker(), EMarkerNotSet);
}

struct TOwnershipCase {
  const char* Name;
  // Receives the list by reference so that a case can destroy it, and the object pointers so that
  // a replacement can be added for later cleanup.
  std::function<void(std::unique_ptr<TOrderedList>&, std::vector<TTracked*>&)> Drop;
  // Both live counts are taken right after Drop, before the list itself is released.
  int LiveWhenOwning;
  int LiveWhenNot;
  int SizeAfter;  // -1: the list is gone
};

// Operations that drop objects destroy them only when the container owns
// them; the node is gone either way.
TEST_F(ObjBaseTest, DroppedObjectsAreDestroyedOnlyWhenOwned) {
  // For SetCurrentObj, three objects and the replacement make four. An owning list destroys the
  // replaced one, leaving 3, while a non-owning list leaves 4; the size stays 3 either way. Delete
  // uses the second object as its own search key, so that pointer is dead afterwards if the list
  // owns it.
  const std::vector<TOwnershipCase> Cases = {
      {"Clear", [](auto& L, auto&) { L->Clear(); }, 0, 3, 0},
      {"DeleteCurrent", [](auto& L, auto&) { L->DeleteCurrent(); }, 2, 3, 2},
      {"Delete", [](auto& L, auto& Objs) { EXPECT_TRUE(L->Delete(Objs[1], 1)); }, 2, 3, 2},
      {"SetCurrentObj", [](auto& L, auto& Objs) { L->SetCurrentObj(Objs.emplace_back(new TTracked("9"))); },
       3, 4, 3},
      {"destruction", [](auto& L, auto&) { L.reset(); }, 0, 3, -1},
  };
  for (const TOwnershipCase& C : Cases) {
    for (bool Owning : {true, false}) {
      for (TListKind Kind : AllListKinds) {
        SCOPED_TRACE(std::string(KindName(Kind)) + " " + C.Name + (Owning ? " owning" : " not owning"));
        std::vector<TTracked*> Objs;
        auto List = MakeList(Kind);
        for (const char* Text : {"1", "2", "3"}) List->Insert(Objs.emplace_back(new TTracked(Text)));
        List->SetOwnership(Owning);
        C.Drop(List, Objs);
        EXPECT_EQ(TTracked::Live(), Owning ? C.LiveWhenOwning : C.LiveWhenNot);
        EXPECT_EQ(List ? List->GetSize() : -1, C.SizeAfter);
        // An owning list frees what it still holds here. Otherwise the test deletes all the
        // objects, dropped ones included, once the list no longer refers to them.
        List.reset();
        if (!Owning)
          for (TTracked* Obj : Objs) delete Obj;
      }
    }
  }
}

TEST_F(ObjBaseTest, DetachedObjectIsHandedBackAliveWhenOwned) {
  for (TListKind Kind : AllListKinds) {
    SCOPED_TRACE(KindName(Kind));
    auto List = MakeList(Kind);
    Fill(*List, Kind, "1 2");
    std::unique_ptr<TObject> Obj(List->DetachCurrent());
    EXPECT_EQ(TextOf(Obj.get()), "2");
    // Frees "1" with the list, so the one object still alive is the detached "2".
    List.reset();
    EXPECT_EQ(TTracked::Live(), 1);
  }
}

TEST_F(ObjBaseTest, ReplacingTheCurrentObjectByItselfKeepsIt) {
  auto List = MakeList(TListKind::Unordered);
  Fill(*List, TListKind::Unordered, "1");
  TObject* Obj = List->GetCurrentObj();
  // Releasing the old object without comparing the two first would leave the list holding a
  // destroyed one.
  List->SetCurrentObj(Obj);
  EXPECT_EQ(TTracked::Live(), 1);
  EXPECT_EQ(List->GetCurrentObj(), Obj);
}

TEST_F(ObjBaseTest, OwnershipChangeAffectsOnlyLaterReleases) {
  auto List = MakeList(TListKind::Unordered);
  Fill(*List, TListKind::Unordered, "1 2");
  List->DeleteCurrent();  // owned: destroyed
  List->SetOwnership(false);
  // Saved before Clear, which drops the node without freeing the object now that ownership is off.
  TObject* Kept = List->GetCurrentObj();
  List->Clear();
  EXPECT_EQ(TTracked::Live(), 1);
  delete Kept;
}

}  // namespace
}  // namespace quillet::test
