/*
 * Drives a binary tree of tracked objects through insertion, search, stepping, deletion,
 * detaching, markers and clearing, and compares the outcome with short texts. Shape draws the
 * nodes, Traversal lists the objects in order and CurrentTag names the current one; a walk moves
 * the position to the last object, so a check of the earlier position has to come before it. The
 * tracked class counts live objects and logs destroyed ones, which is how ownership is checked.
 * The fixture frees the tree and the objects kept aside, then expects none to be alive. The last
 * test replays pseudo-random steps against a vector.
 */
#include "quillet/ObjBTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/quillet/Tracked.h"

namespace quillet {
namespace {

using test::CompareTracked;
using test::TextOf;
using test::TStranger;
using test::TTracked;

// Objects are written value and tag ("3b"); equal values share a node.
TTracked* Item(const std::string& Text) { return new TTracked(Text); }

// The tree drawn as text: a node is its objects' tags joined by commas,
// followed by "(left right)" when it has a child; "-" is a missing child.
// Also checks that every child points back at its parent.
std::string Shape(const TBTreeNode* Node, const TBTreeNode* Parent = nullptr) {
  if (Node == nullptr) return "-";
  // The default Parent of null makes the outer call right only for a root; passing an inner node
  // alone would report a broken link.
  EXPECT_EQ(Node->FParent, Parent) << "broken parent link";
  std::string Text;
  for (int K = 1; K <= Node->GetSize(); ++K) {
    if (K > 1) Text += ',';
    Text += TextOf(Node->GetNthObj(K));
  }
  if (Node->FLeft != nullptr || Node->FRight != nullptr)
    Text += "(" + Shape(Node->FLeft, Node) + " " + Shape(Node->FRight, Node) + ")";
  return Text;
}

// Leaves the tree positioned on its last object, so it takes a non-const tree and disturbs later
// position checks.
std::string Traversal(TBinaryTree& Tree) {
  std::string Text;
  Tree.ForEachCallMethod(
      [&Text](TObject* Obj, std::int32_t) { Text += (Text.empty() ? "" : " ") + TextOf(Obj); }, 0);
  return Text;
}

std::string CurrentTag(const TBinaryTree& Tree) {
  try {
    return TextOf(Tree.GetCurrentObj());
  } catch (const EContainerIsEmpty&) {
    return "none";
  }
}

class BinaryTreeTest : public ::testing::Test {
protected:
  void SetUp() override { TTracked::ClearDestroyed(); }
  void TearDown() override {
    // The tree has to go here, not with the fixture's members, because those are destroyed after
    // the live count is taken. Objects in Kept must not be in an owning tree at this point, or
    // they would be freed twice.
    Tree.reset();
    for (TObject* Obj : Kept) delete Obj;
    EXPECT_EQ(TTracked::Live(), 0) << "objects leaked or freed twice";
  }
  void Fill(const std::vector<std::string>& Texts) {
    for (const std::string& S : Texts) Tree->Insert(Item(S));
  }
  // A probe for searches; freed by the fixture.
  TTracked* Probe(int Key) {
    Kept.push_back(new TTracked(std::to_string(Key) + "probe"));
    return static_cast<TTracked*>(Kept.back());
  }

  std::unique_ptr<TBinaryTree> Tree = std::make_unique<TBinaryTree>(ClassOf<TTracked>(), CompareTracked);
  std::vector<TObject*> Kept;
};

TEST_F(BinaryTreeTest, EqualObjectsShareANodeInInsertionOrder) {
  Fill({"5", "3a", "8"});
  EXPECT_EQ(CurrentTag(*Tree), "5");  // the parent of the new leaf 8
  Tree->Insert(Item("3b"));
  EXPECT_EQ(CurrentTag(*Tree), "3b");
  // Equal objects are appended to the node, so 3b is the second object there; indexes count from
  // 1.
  EXPECT_EQ(Tree->GetCurrentIndex(), 2);
  EXPECT_EQ(Shape(Tree->GetRoot()), "5(3a,3b 8)");
  EXPECT_EQ(Traversal(*Tree), "3a 3b 5 8");
  EXPECT_EQ(Tree->GetSize(), 4);
  EXPECT_EQ(CurrentTag(*Tree), "8");  // a walk ends on the last object
}

// A new leaf makes its parent current, and the first node has no parent. The tree then holds an
// object yet raises EContainerIsEmpty until something positions it.
TEST_F(BinaryTreeTest, FirstInsertIntoEmptyTreeLeavesNoPosition) {
  Fill({"5"});
  EXPECT_THROW(Tree->GetCurrentObj(), EContainerIsEmpty);
  EXPECT_TRUE(Tree->GotoFirst());
  EXPECT_EQ(CurrentTag(*Tree), "5");
}

// Nothing is rebalanced: each larger key goes to the right of the one before, and the equal 3b
// adds no node.
TEST_F(BinaryTreeTest, AscendingInsertionBuildsARightChain) {
  Fill({"1", "2", "3", "3b"});
  EXPECT_EQ(Shape(Tree->GetRoot()), "1(- 2(- 3,3b))");
}

TEST_F(BinaryTreeTest, SearchPositions) {
  Fill({"5", "3a", "8", "3b"});
  EXPECT_TRUE(Tree->Search(Probe(3), 2));
  EXPECT_EQ(CurrentTag(*Tree), "3b");
  // The node exists but has only two objects, so the search fails and falls back to the first of
  // them.
  EXPECT_FALSE(Tree->Search(Probe(3), 3));
  EXPECT_EQ(CurrentTag(*Tree), "3a");
  EXPECT_EQ(Tree->GetCurrentIndex(), 1);
  // Absent key: the node under which it would hang, index unchanged.
  Tree->Search(Probe(3), 2);
  // 4 goes left from 5, then right from 3, where there is no child. Node 3 stays current with
  // index 2 from the search before, which gives 3b.
  EXPECT_FALSE(Tree->Search(Probe(4), 1));
  EXPECT_EQ(CurrentTag(*Tree), "3b");
  EXPECT_TRUE(Tree->SearchNode(Probe(8)));
  EXPECT_THROW(Tree->GetCurrentObj(), EInvalidIndex);  // node 8 holds one object, index is 2
  EXPECT_FALSE(Tree->SearchNode(Probe(9)));
}

TEST_F(BinaryTreeTest, SearchInEmptyTreeLeavesNoCurrentNode) {
  EXPECT_FALSE(Tree->Search(Probe(1), 1));
  EXPECT_FALSE(Tree->SearchNode(Probe(1)));
  EXPECT_THROW(Tree->GetCurrentObj(), EContainerIsEmpty);
}

// Each argument is checked before the tree or its position changes. The stranger lives on the
// stack, so a tree that took it would later free memory it can't free.
TEST_F(BinaryTreeTest, RefusedArgumentsChangeNothing) {
  Fill({"5", "3"});
  Tree->GotoFirst();
  TStranger Stranger;
  EXPECT_THROW(Tree->Insert(&Stranger), EInvalidObjectType);
  EXPECT_THROW(Tree->Insert(nullptr), EInvalidObjectType);
  EXPECT_THROW(Tree->Search(&Stranger, 1), EInvalidObjectType);
  EXPECT_THROW(Tree->Delete(nullptr, 1), EInvalidObjectType);
  EXPECT_THROW(Tree->Search(Probe(3), 0), EInvalidOccurrenceSought);
  EXPECT_THROW(Tree->Delete(Probe(3), -1), EInvalidOccurrenceSought);
  EXPECT_EQ(CurrentTag(*Tree), "3");
  EXPECT_EQ(Tree->GetSize(), 2);
  EXPECT_EQ(Shape(Tree->GetRoot()), "5(3 -)");
}

TEST_F(BinaryTreeTest, WithoutCompareFunctionNothingIsInserted) {
  TBinaryTree Blank(ClassOf<TTracked>(), nullptr);
  TTracked One("1");
  // The first insertion has no other object to compare with, but the missing function is refused
  // all the same, so the stack object never enters the tree.
  EXPECT_THROW(Blank.Insert(&One), ECompareFuncNotRegistered);
  EXPECT_THROW(Blank.Search(&One, 1), ECompareFuncNotRegistered);
  EXPECT_TRUE(Blank.QueryEmpty());
}

TEST_F(BinaryTreeTest, SteppingStopsAtBothEnds) {
  EXPECT_FALSE(Tree->GotoFirst());
  EXPECT_FALSE(Tree->GotoLast());
  EXPECT_FALSE(Tree->GotoNext());
  EXPECT_FALSE(Tree->GotoPrev());
  Fill({"5", "3a", "8", "3b", "4", "9", "7"});
  ASSERT_TRUE(Tree->GotoLast());
  EXPECT_EQ(CurrentTag(*Tree), "9");
  // A step past the end returns false and leaves the position where it was, so the backward loop
  // below starts on 9 and stops on 3a.
  EXPECT_FALSE(Tree->GotoNext());
  EXPECT_EQ(CurrentTag(*Tree), "9");
  std::string Backwards = CurrentTag(*Tree);
  while (Tree->GotoPrev()) Backwards.append(" ").append(CurrentTag(*Tree));
  // Inside a node the walk back goes through the equal objects in reverse, 3b before 3a.
  EXPECT_EQ(Backwards, "9 8 7 5 4 3b 3a");
  EXPECT_EQ(CurrentTag(*Tree), "3a");
}

TEST_F(BinaryTreeTest, FirstAndLastFromCurrentStayInTheSubtree) {
  EXPECT_FALSE(Tree->GotoFirstFromCurrent());
  EXPECT_FALSE(Tree->GotoLastFromCurrent());
  Fill({"5", "3", "8", "7", "9", "6"});
  Tree->SearchNode(Probe(8));
  // The tree is 5(3 8(7(6 -) 9)). Starting at 8, the first object is 6, whereas the first of the
  // whole tree would be 3.
  ASSERT_TRUE(Tree->GotoFirstFromCurrent());
  EXPECT_EQ(CurrentTag(*Tree), "6");
  Tree->SearchNode(Probe(3));
  // Node 3 has no children, so it is its own last object.
  ASSERT_TRUE(Tree->GotoLastFromCurrent());
  EXPECT_EQ(CurrentTag(*Tree), "3");
}

TEST_F(BinaryTreeTest, NthObjectFromEitherEnd) {
  EXPECT_THROW(Tree->GetNthObj(1), EInvalidIndex);
  Fill({"5"});
  EXPECT_EQ(TextOf(Tree->GetNthObj(1)), "5");
  Fill({"3a", "8", "3b", "4", "9", "7", "7b"});
  const std::vector<std::string> Order = {"3a", "3b", "4", "5", "7", "7b", "8", "9"};
  for (int N = 1; N <= 8; ++N) {
    EXPECT_EQ(TextOf(Tree->GetNthObj(N)), Order[N - 1]) << N;
    // Fetching the Nth object also makes it current.
    EXPECT_EQ(CurrentTag(*Tree), Order[N - 1]) << N;
  }
  EXPECT_THROW(Tree->GetNthObj(0), EInvalidIndex);
  // Eight objects are stored, so 9 is just past the end and 0 just before the start.
  EXPECT_THROW(Tree->GotoNth(9), EInvalidIndex);
  Tree->GotoNth(6);
  EXPECT_EQ(CurrentTag(*Tree), "7b");
}

// Deleting one object: the shape afterwards, the traversal, the current
// object.
struct TDeleteCase {
  std::string Name;
  std::vector<std::string> Insert;
  // Occurrence counts from 1 among the objects equal to Key, in insertion order.
  int Key, Occurrence;
  // Current is "none" when the removed node was the root: there is no parent to move to, even if
  // other nodes remain.
  std::string Shape, Current;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TDeleteCase& C, std::ostream* Out) { *Out << C.Name; }

class TreeDeleteTest : public BinaryTreeTest, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(TreeDeleteTest, ShapeTraversalAndPosition) {
  const TDeleteCase& C = GetParam();
  Fill(C.Insert);
  // The order before the deletion is the reference: with the destroyed object taken out, it must
  // equal the order afterwards.
  std::vector<std::string> Before;
  Tree->ForEachCallMethod([&Before](TObject* Obj, std::int32_t) { Before.push_back(TextOf(Obj)); }, 0);
  ASSERT_TRUE(Tree->Delete(Probe(C.Key), C.Occurrence));
  // Shape and position are read before Traversal, which would move the current position.
  EXPECT_EQ(Shape(Tree->GetRoot()), C.Shape);
  EXPECT_EQ(CurrentTag(*Tree), C.Current);
  EXPECT_EQ(TTracked::Destroyed().size(), 1u);
  // The order of the rest is unchanged.
  std::erase(Before, TTracked::Destroyed().front());
  std::string Want;
  for (const std::string& T : Before) Want += (Want.empty() ? "" : " ") + T;
  EXPECT_EQ(Traversal(*Tree), Want);
  EXPECT_EQ(Tree->GetSize(), static_cast<int>(Before.size()));
}

// A removed node hands the position to its parent. In RootWithBothDeepLeftmost the tree is
// 50(30(20 -) 70(60(55 -) 80)): 70 takes the place of 50, and 30 with its child goes to the left
// of 55, the leftmost node under 70. In InnerWithBoth, 80 has no left child, so it is itself the
// leftmost node and receives 60(55 65). When the node stays, the index stays too and now names the
// next object, or steps back if the last one went.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TreeDeleteTest,
    ::testing::Values(
        TDeleteCase{"OnlyNode", {"5"}, 5, 1, "-", "none"},
        TDeleteCase{"Leaf", {"5", "3", "8"}, 3, 1, "5(- 8)", "5"},
        TDeleteCase{"RightLeaf", {"5", "3", "8"}, 8, 1, "5(3 -)", "5"},
        TDeleteCase{"RootWithLeftOnly", {"5", "3", "2"}, 5, 1, "3(2 -)", "none"},
        TDeleteCase{"RootWithRightOnly", {"5", "8", "9"}, 5, 1, "8(- 9)", "none"},
        TDeleteCase{"LeftChildWithRightOnly", {"5", "3", "4"}, 3, 1, "5(4 -)", "5"},
        TDeleteCase{"RightChildWithLeftOnly", {"5", "8", "7"}, 8, 1, "5(- 7)", "5"},
        TDeleteCase{"LeftChildWithLeftOnly", {"5", "3", "2"}, 3, 1, "5(2 -)", "5"},
        // The right child takes the root's place; the left subtree hangs
        // under the leftmost node of the right subtree.
        TDeleteCase{"RootWithBoth", {"5", "3", "8", "7", "9"}, 5, 1, "8(7(3 -) 9)", "none"},
        TDeleteCase{"RootWithBothDeepLeftmost",
                    {"50", "30", "70", "60", "80", "55", "20"},
                    50,
                    1,
                    "70(60(55(30(20 -) -) -) 80)",
                    "none"},
        TDeleteCase{"InnerWithBoth",
                    {"50", "30", "70", "60", "80", "65", "55"},
                    70,
                    1,
                    "50(30 80(60(55 65) -))",
                    "50"},
        TDeleteCase{"InnerWithBothRightIsLeaf", {"50", "70", "60", "80"}, 70, 1, "50(- 80(60 -))", "50"},
        // Several equal objects: the node stays.
        TDeleteCase{"FirstOfTwoEqual", {"5", "3a", "3b"}, 3, 1, "5(3b -)", "3b"},
        TDeleteCase{"MiddleOfThreeEqual", {"3a", "3b", "3c"}, 3, 2, "3a,3c", "3c"},
        TDeleteCase{"LastOfThreeEqual", {"3a", "3b", "3c", "4"}, 3, 3, "3a,3b(- 4)", "3b"}),
    [](const auto& Info) { return Info.param.Name; });

TEST_F(BinaryTreeTest, DeleteOfMissingObjectIsFalseAndFreesNothing) {
  Fill({"5", "3a", "3b"});
  // Both ways of missing are covered: key 3 has only two occurrences, and key 4 has no node.
  EXPECT_FALSE(Tree->Delete(Probe(3), 3));
  EXPECT_FALSE(Tree->Delete(Probe(4), 1));
  EXPECT_EQ(Tree->GetSize(), 3);
  EXPECT_TRUE(TTracked::Destroyed().empty());
}

TEST_F(BinaryTreeTest, DetachHandsBackAliveWhateverTheOwnership) {
  EXPECT_THROW(Tree->DetachCurrent(), EContainerIsEmpty);
  Fill({"5", "3"});
  Tree->GotoFirst();
  TObject* Three = Tree->DetachCurrent();
  // The detached object is now the test's to free, although the tree still owns the others. Kept
  // does that in TearDown.
  Kept.push_back(Three);
  EXPECT_EQ(TextOf(Three), "3");
  EXPECT_EQ(CurrentTag(*Tree), "5");
  EXPECT_EQ(Tree->GetSize(), 1);
  EXPECT_TRUE(TTracked::Destroyed().empty());
}

TEST_F(BinaryTreeTest, DetachWithIndexBeyondNodeRaisesAndChangesNothing) {
  Fill({"5", "3a", "3b"});
  Tree->SearchNode(Probe(5));
  Tree->SetMarker();
  Tree->Search(Probe(3), 2);
  // The marker brings back the node only. Index 2 is out of range in node 5, and both calls below
  // must notice that before they unlink anything.
  Tree->GotoMarker();  // node 5, the index 2 of node 3 stays
  EXPECT_THROW(Tree->DetachCurrent(), EInvalidIndex);
  EXPECT_THROW(Tree->DeleteCurrent(), EInvalidIndex);
  EXPECT_EQ(Shape(Tree->GetRoot()), "5(3a,3b -)");
  EXPECT_EQ(Tree->GetSize(), 3);
}

TEST_F(BinaryTreeTest, MarkerIsClearedWhenItsNodeIsFreed) {
  // With neither a current node nor a marker, the two count as equal.
  EXPECT_TRUE(Tree->IsOnMarker());
  EXPECT_THROW(Tree->GotoMarker(), EMarkerNotSet);
  Fill({"5", "3", "8"});
  Tree->SearchNode(Probe(8));
  Tree->SetMarker();
  Tree->GotoFirst();
  EXPECT_FALSE(Tree->IsOnMarker());
  Tree->GotoMarker();
  EXPECT_EQ(CurrentTag(*Tree), "8");
  // 8 is the only object of its node, so the node goes and the marker with it; a marker left in
  // place would point to freed memory.
  Tree->DeleteCurrent();
  EXPECT_THROW(Tree->GotoMarker(), EMarkerNotSet);
  // Kept while its node keeps an object.
  Fill({"3b"});
  Tree->Search(Probe(3), 1);
  Tree->SetMarker();
  // Removes "3" from a node that also holds 3b. The node survives, so the marker stays valid, and
  // index 1 now names 3b.
  Tree->DeleteCurrent();
  EXPECT_NO_THROW(Tree->GotoMarker());
  EXPECT_EQ(CurrentTag(*Tree), "3b");
}

TEST_F(BinaryTreeTest, ClearReleasesRootFirst) {
  Fill({"5", "3", "8", "7"});
  Tree->Clear();
  // The order is observable through the log: the root first, then the right side 8 and 7, and the
  // left child 3 last.
  EXPECT_EQ(TTracked::Destroyed(), (std::vector<std::string>{"5", "8", "7", "3"}));
  EXPECT_TRUE(Tree->QueryEmpty());
  EXPECT_EQ(Tree->GetRoot(), nullptr);
  EXPECT_THROW(Tree->GetCurrentObj(), EContainerIsEmpty);
  EXPECT_EQ(Tree->GetCurrentIndex(), 1);
  Fill({"1"});  // usable again
  EXPECT_EQ(Traversal(*Tree), "1");
}

// Every way of dropping an object, with ownership on and off.
struct TOwnershipCase {
  std::string Name;
  // The pointer is passed by reference so that a case can destroy the tree itself.
  void (*Drop)(std::unique_ptr<TBinaryTree>& Tree, TTracked* Probe);
  int Dropped;  // objects the operation gives up
};
void PrintTo(const TOwnershipCase& C, std::ostream* Out) { *Out << C.Name; }

class TreeOwnershipTest : public BinaryTreeTest,
                          public ::testing::WithParamInterface<std::tuple<TOwnershipCase, bool>> {};

TEST_P(TreeOwnershipTest, FreesOnlyWhenOwning) {
  const auto& [C, Owning] = GetParam();
  // Keeps its own pointers, since a tree that doesn't own its objects leaves them for the test to
  // free.
  std::vector<TTracked*> Objects;
  for (const char* S : {"5", "3a", "8", "3b"}) Objects.push_back(Item(S));
  for (TTracked* Obj : Objects) Tree->Insert(Obj);
  Tree->SetOwnership(Owning);
  EXPECT_EQ(Tree->GetOwnership(), Owning);
  C.Drop(Tree, Probe(3));
  // The probe is still alive here, so the log counts only objects the tree gave up.
  EXPECT_EQ(static_cast<int>(TTracked::Destroyed().size()), Owning ? C.Dropped : 0);
  if (!Owning) {
    // The tree goes before the objects are deleted, to show that its destructor leaves them alone
    // too. The fixture's later reset then finds a null pointer.
    Tree.reset();
    EXPECT_TRUE(TTracked::Destroyed().empty());
    for (TTracked* Obj : Objects) delete Obj;
  }
}

// The tree is 5(3a,3b 8). DeleteShared takes 3b and its node stays because of 3a; DeleteLastOfNode
// takes 8, the only object there, so its node goes as well. Clear and Destroy give up all four
// objects.
INSTANTIATE_TEST_SUITE_P(
    Drops, TreeOwnershipTest,
    ::testing::Combine(::testing::Values(TOwnershipCase{"Clear", [](auto& T, TTracked*) { T->Clear(); }, 4},
                                         TOwnershipCase{"DeleteShared",
                                                        [](auto& T, TTracked* P) { T->Delete(P, 2); }, 1},
                                         TOwnershipCase{"DeleteLastOfNode",
                                                        [](auto& T, TTracked*) {
                                                          T->GotoLast();
                                                          T->DeleteCurrent();
                                                        },
                                                        1},
                                         TOwnershipCase{"Destroy", [](auto& T, TTracked*) { T.reset(); }, 4}),
                       ::testing::Bool()),
    [](const auto& Info) {
      return std::get<0>(Info.param).Name + (std::get<1>(Info.param) ? "Owning" : "NotOwning");
    });

TEST_F(BinaryTreeTest, SetCurrentObjReplacesAtTheCurrentIndex) {
  TTracked* New = Item("3new");
  // The refused object still belongs to the test, which inserts it further down.
  EXPECT_THROW(Tree->SetCurrentObj(New), EContainerIsEmpty);
  Fill({"5", "3a", "3b"});
  Tree->Search(Probe(3), 2);
  Tree->SetCurrentObj(Tree->GetCurrentObj());  // the same object: nothing released
  EXPECT_TRUE(TTracked::Destroyed().empty());
  Tree->SetCurrentObj(New);
  EXPECT_EQ(TTracked::Destroyed(), std::vector<std::string>{"3b"});
  EXPECT_EQ(CurrentTag(*Tree), "3new");
  EXPECT_EQ(Shape(Tree->GetRoot()), "5(3a,3new -)");

  Tree->SetOwnership(false);
  Tree->Search(Probe(3), 1);
  // Without ownership the replaced 3a is not freed by the tree, so its pointer is saved first and
  // handed to Kept.
  TObject* Old = Tree->GetCurrentObj();
  Tree->SetCurrentObj(Item("3other"));
  Kept.push_back(Old);
  EXPECT_EQ(TTracked::Destroyed().size(), 1u);
  Tree->SetOwnership(true);  // the fixture frees the rest through the tree
}

TEST_F(BinaryTreeTest, WalksPassCallBackDataInOrder) {
  Fill({"5", "3", "8", "3b"});
  // Static because the lambda below captures nothing; cleared because the contents would outlast
  // one run of the test.
  static std::vector<std::string> Seen;
  Seen.clear();
  Tree->ForEachCallProc(
      [](TObject* Obj, std::int32_t Data) { Seen.push_back(TextOf(Obj) + "/" + std::to_string(Data)); }, -7);
  EXPECT_EQ(Seen, (std::vector<std::string>{"3/-7", "3b/-7", "5/-7", "8/-7"}));
  EXPECT_EQ(CurrentTag(*Tree), "8");
  int Calls = 0;
  TBinaryTree Empty(ClassOf<TTracked>(), CompareTracked);
  Empty.ForEachCallMethod([&Calls](TObject*, std::int32_t) { ++Calls; }, 0);
  EXPECT_EQ(Calls, 0);
}

// A node of many equal objects against a plain list of their texts: every
// step, removal and search inside the node lands on the right object.
TEST_F(BinaryTreeTest, LongNodeMatchesAModelUnderMixedOperations) {
  std::vector<std::string> Model;
  // Mirrors the tree's current index, which counts from 1, so the matching vector element is Index
  // - 1.
  std::int32_t Index = 1;
  // A fixed seed makes every run take the same steps, so a failing step number can be reproduced.
  std::uint32_t Seed = 12345;
  auto Next = [&Seed](std::uint32_t Bound) {
    Seed = Seed * 1103515245u + 12345u;
    // Uses the upper half because the low bits of such a generator repeat after short periods.
    return (Seed >> 16) % Bound;
  };
  Fill({"3t0"});
  Model.push_back("3t0");
  // The first insertion leaves no current object, so the search sets the position that the model
  // assumes.
  ASSERT_TRUE(Tree->Search(Probe(3), 1));
  const auto Size = [&Model] { return static_cast<std::int32_t>(Model.size()); };
  for (int Step = 1; Step <= 3000; ++Step) {
    switch (Next(5)) {
      case 0:
        Model.push_back("3t" + std::to_string(Step));
        Tree->Insert(Item(Model.back()));
        // An equal object goes to the end of the node and becomes current.
        Index = Size();
        break;
      case 1:
        EXPECT_EQ(Tree->GotoNext(), Index < Size());
        if (Index < Size()) ++Index;
        break;
      case 2:
        EXPECT_EQ(Tree->GotoPrev(), Index > 1);
        if (Index > 1) --Index;
        break;
      case 3: {
        // K runs from 1 to Size() + 1, so one value in the range misses. With four objects it is 1
        // to 5, and 5 returns false and resets the index to 1.
        const auto K = static_cast<std::int32_t>(Next(static_cast<std::uint32_t>(Size()) + 1) + 1);
        EXPECT_EQ(Tree->Search(Probe(3), K), K <= Size());
        Index = K <= Size() ? K : 1;
        break;
      }
      default:
        // The last object is never taken: its node would go with it, and no current object would
        // be left to compare.
        if (Size() == 1) break;
        std::unique_ptr<TObject> Gone(Tree->DetachCurrent());
        ASSERT_EQ(TextOf(Gone.get()), Model[static_cast<std::size_t>(Index - 1)]) << Step;
        Model.erase(Model.begin() + (Index - 1));
        // After a removal the next object moves up into the same index. If the last of three went,
        // index 3 becomes 2.
        if (Index > Size()) Index = Size();
    }
    ASSERT_EQ(CurrentTag(*Tree), Model[static_cast<std::size_t>(Index - 1)]) << Step;
    ASSERT_EQ(Tree->GetCurrentIndex(), Index) << Step;
  }
  std::string Want;
  for (const std::string& T : Model) Want += (Want.empty() ? "" : " ") + T;
  EXPECT_EQ(Traversal(*Tree), Want);
}

}  // namespace
}  // namespace quillet
