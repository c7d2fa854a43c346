/*
 * Runs a stack, a plain queue and a priority queue through one set of parameterized cases, then
 * adds two cases for the stack alone. Kinds supplies a maker, a put, a take and the expected order
 * for each container, so the shared cases see only TInnerListContainer and the current parameter.
 * The fixture holds the container in Box and the objects taken out of it in Kept, and TearDown
 * releases both before it compares the live count with zero. A shared case must therefore end with
 * each surviving TTracked held by exactly one of the two.
 */
#include "quillet/ObjStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillet/ObjList.h"
#include "quillet/ObjQueue.h"
#include "tests/quillet/Tracked.h"

namespace quillet {
namespace {

using test::CompareTracked;
using test::TextOf;
using test::TStranger;
using test::TTracked;

// The stack and both queues share one contract (put, take, size, walks,
// ownership); each is run through the same cases.
struct TKind {
  std::string Name;
  std::function<std::unique_ptr<TInnerListContainer>()> Make;
  // Put and Take cast the base reference down without a check, so they may be used only on a
  // container that came from Make of the same TKind.
  std::function<void(TInnerListContainer&, TObject*)> Put;
  std::function<TObject*(TInnerListContainer&)> Take;
  // Tags in the order Take gives them back after putting 5a, 1b, 3c.
  std::vector<std::string> TakeOrder;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would show its
// parameter as raw bytes.
void PrintTo(const TKind& K, std::ostream* Out) { *Out << K.Name; }

std::vector<TKind> Kinds() {
  // The priority queue is driven through TQueue references too, so its order 1b, 3c, 5a also shows
  // that sorting by value holds when EnQueue is called through that type.
  return {
      {"Stack",
       [] { return std::make_unique<TStack>(ClassOf<TTracked>()); },
       [](auto& C, TObject* Obj) { static_cast<TStack&>(C).Push(Obj); },
       [](auto& C) { return static_cast<TStack&>(C).Pop(); },
       {"3c", "1b", "5a"}},
      {"Queue",
       [] { return std::make_unique<TQueue>(ClassOf<TTracked>()); },
       [](auto& C, TObject* Obj) { static_cast<TQueue&>(C).EnQueue(Obj); },
       [](auto& C) { return static_cast<TQueue&>(C).DeQueue(); },
       {"5a", "1b", "3c"}},
      {"PriorityQueue",
       [] { return std::make_unique<TPriorityQueue>(ClassOf<TTracked>(), CompareTracked); },
       [](auto& C, TObject* Obj) { static_cast<TQueue&>(C).EnQueue(Obj); },
       [](auto& C) { return static_cast<TQueue&>(C).DeQueue(); },
       {"1b", "3c", "5a"}},
  };
}

class RestrictedContainerTest : public ::testing::TestWithParam<TKind> {
protected:
  void SetUp() override {
    // The log of destroyed texts is static and outlasts a test, so it must be emptied before a
    // case counts its entries.
    TTracked::ClearDestroyed();
    Box = GetParam().Make();
  }
  void TearDown() override {
    Box.reset();
    for (TObject* Obj : Kept) delete Obj;
    EXPECT_EQ(TTracked::Live(), 0) << "objects leaked or freed twice";
  }
  void PutThree() {
    for (const char* Tag : {"5a", "1b", "3c"}) GetParam().Put(*Box, new TTracked(Tag));
  }
  TObject* Take() {
    // The container is asked first, so when it raises, Kept gains nothing.
    Kept.push_back(GetParam().Take(*Box));
    return Kept.back();
  }

  std::unique_ptr<TInnerListContainer> Box;
  std::vector<TObject*> Kept;
};

TEST_P(RestrictedContainerTest, TakesInItsOrderThenRaisesEmpty) {
  EXPECT_TRUE(Box->QueryEmpty());
  PutThree();
  EXPECT_EQ(Box->GetSize(), 3);
  std::vector<std::string> Order;
  Order.reserve(3);
  for (int K = 0; K < 3; ++K) Order.push_back(TextOf(Take()));
  EXPECT_EQ(Order, GetParam().TakeOrder);
  // Calls the parameter directly instead of the fixture's Take, since this fourth take has no
  // object to keep.
  EXPECT_THROW(GetParam().Take(*Box), EContainerIsEmpty);
  EXPECT_TRUE(TTracked::Destroyed().empty()) << "taken objects stay alive";
}

TEST_P(RestrictedContainerTest, WalkFollowsTakeOrderWithCallBackData) {
  PutThree();
  std::vector<std::string> Seen;
  Box->ForEachCallMethod(
      [&Seen](TObject* Obj, std::int32_t Data) { Seen.push_back(TextOf(Obj) + "/" + std::to_string(Data)); },
      42);
  std::vector<std::string> Want;
  // For the queue the expected texts are 5a/42, 1b/42 and 3c/42.
  for (const std::string& T : GetParam().TakeOrder) Want.push_back(T + "/42");
  EXPECT_EQ(Seen, Want);
  // The walk moved only the inner position: taking still starts at the front.
  EXPECT_EQ(TextOf(Take()), GetParam().TakeOrder.front());
}

TEST_P(RestrictedContainerTest, RefusesAbsentAndForeignObjects) {
  PutThree();
  // An automatic object will do here because Put must refuse it; a container that took it over
  // would later delete memory that never came from new.
  TStranger Stranger;
  EXPECT_THROW(GetParam().Put(*Box, &Stranger), EInvalidObjectType);
  EXPECT_THROW(GetParam().Put(*Box, nullptr), EInvalidObjectType);
  EXPECT_EQ(Box->GetSize(), 3);
  EXPECT_EQ(TextOf(Take()), GetParam().TakeOrder.front());
}

TEST_P(RestrictedContainerTest, OwnershipReachesTheInnerContainer) {
  PutThree();
  EXPECT_TRUE(Box->GetOwnership());
  Box->SetOwnership(false);
  EXPECT_FALSE(Box->GetOwnership());
  EXPECT_FALSE(Box->GetInnerList()->GetOwnership());
  std::vector<TObject*> Held;
  // Clear without ownership drops the pointers and frees nothing, so the walk has to collect them
  // first or the objects would leak.
  Box->ForEachCallMethod([&Held](TObject* Obj, std::int32_t) { Held.push_back(Obj); }, 0);
  Box->Clear();
  EXPECT_TRUE(Box->QueryEmpty());
  EXPECT_TRUE(TTracked::Destroyed().empty());
  Kept.insert(Kept.end(), Held.begin(), Held.end());

  PutThree();
  // These three were put while ownership was off and are still destroyed, so the flag as it stands
  // at Clear decides, not the one at Put.
  Box->SetOwnership(true);
  EXPECT_TRUE(Box->GetInnerList()->GetOwnership());
  Box->Clear();
  EXPECT_EQ(TTracked::Destroyed().size(), 3u);
}

TEST_P(RestrictedContainerTest, DestructionFreesTheRestOnlyWhenOwning) {
  PutThree();
  Take();
  EXPECT_EQ(Box->GetSize(), 2);
  Box.reset();
  EXPECT_EQ(TTracked::Destroyed().size(), 2u);

  Box = GetParam().Make();
  PutThree();
  Box->SetOwnership(false);
  Box->ForEachCallMethod([this](TObject* Obj, std::int32_t) { Kept.push_back(Obj); }, 0);
  Box.reset();
  // The log runs on through both halves: still 2 means that the second container, which did not
  // own its objects, freed none of its three.
  EXPECT_EQ(TTracked::Destroyed().size(), 2u);
}

// The container's name becomes the last part of each test name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, RestrictedContainerTest, ::testing::ValuesIn(Kinds()),
                         [](const auto& Info) { return Info.param.Name; });

TEST(StackTest, PeekTopLeavesTheObject) {
  TStack Stack(ClassOf<TTracked>());
  EXPECT_THROW(Stack.PeekTop(), EContainerIsEmpty);
  Stack.Push(new TTracked("1"));
  Stack.Push(new TTracked("2"));
  EXPECT_EQ(TextOf(Stack.PeekTop()), "2");
  EXPECT_EQ(TextOf(Stack.PeekTop()), "2");
  EXPECT_EQ(Stack.GetSize(), 2);
  EXPECT_EQ(Stack.GetCompareFunc(), Stack.GetInnerList()->GetCompareFunc());
}

TEST(StackTest, StreamReaderCanReplaceTheInnerList) {
  TStack Stack(ClassOf<TTracked>());
  Stack.Push(new TTracked("1"));
  auto Inner = std::make_unique<TUnorderedList>(ClassOf<TTracked>(), Stack.GetCompareFunc());
  Inner->InsertAtTail(new TTracked("7"));
  Inner->InsertAtTail(new TTracked("8"));
  Inner->SetOwnership(false);
  // Positions count from 1, and the pointers are fetched now because the list is moved into the
  // stack below.
  TTracked* Seven = static_cast<TTracked*>(Inner->GetNthObj(1));
  TTracked* Eight = static_cast<TTracked*>(Inner->GetNthObj(2));
  Stack.SetInnerList(std::move(Inner));
  // The stack reports the flag of the list it was given, which was switched off above.
  EXPECT_FALSE(Stack.GetOwnership());
  // The head of the list is the top of the stack: 7 was inserted at the tail first, so it stands
  // in front of 8.
  EXPECT_EQ(Stack.Pop(), Seven);
  EXPECT_EQ(Stack.GetSize(), 1);
  // Nothing else owns these two. Eight is still in the stack, whose destructor leaves it alone
  // because ownership is off.
  delete Seven;
  delete Eight;
}

}  // namespace
}  // namespace quillet
