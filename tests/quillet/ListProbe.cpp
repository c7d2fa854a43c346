/*
 * Makes lists whose inner links a test can inspect. MakeList wraps the chosen list class in a
 * probe that inherits from both the list and a small interface. Fill adds objects through the
 * list's own methods, and Describe casts back to the interface to check the links and draw the
 * text in one walk.
 */
#include "tests/quillet/ListProbe.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillet::test {

namespace {

class IProbe {
public:
  virtual ~IProbe() = default;
  virtual std::string Draw() const = 0;
};

// Reaches the list's links, which only a derived class may see.
template <class TList>
class TProbed final : public TList, public IProbe {
public:
  using TList::TList;

  std::string Draw() const override {
    std::string Text;
    const TListNode* Prev = nullptr;
    std::int32_t Count = 0;
    // A null current node or marker is valid, so it counts as found before the walk starts.
    bool SawCurrent = this->FCurrent == nullptr;
    bool SawMarker = this->FMarker == nullptr;
    // The walk stops at a null FNext, so a circular list too must end its chain with null.
    for (const TListNode* Node = this->FHead; Node != nullptr; Node = Node->FNext) {
      EXPECT_EQ(Node->FPrev, Prev) << "back link of " << TextOf(Node->FObj);
      SawCurrent = SawCurrent || Node == this->FCurrent;
      SawMarker = SawMarker || Node == this->FMarker;
      if (!Text.empty()) Text += ' ';
      if (Node == this->FMarker) Text += '^';
      if (Node == this->FCurrent) Text += '*';
      Text += TextOf(Node->FObj);
      Prev = Node;
      ++Count;
    }
    // Prev is now the last node visited, or null for an empty list.
    EXPECT_EQ(this->FTail, Prev) << Text;
    EXPECT_EQ(this->FSize, Count) << Text;
    EXPECT_TRUE(SawCurrent) << "current node outside the list: " << Text;
    EXPECT_TRUE(SawMarker) << "marker outside the list: " << Text;
    return Text;
  }
};

}  // namespace

const char* KindName(TListKind Kind) {
  switch (Kind) {
    case TListKind::Ordered:
      return "Ordered";
    case TListKind::Unordered:
      return "Unordered";
    case TListKind::Circular:
      return "Circular";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::unique_ptr<TOrderedList> MakeList(TListKind Kind, TCompareFunc Compare) {
  switch (Kind) {
    case TListKind::Ordered:
      return std::make_unique<TProbed<TOrderedList>>(ClassOf<TTracked>(), Compare);
    case TListKind::Unordered:
      return std::make_unique<TProbed<TUnorderedList>>(ClassOf<TTracked>(), Compare);
    case TListKind::Circular:
      return std::make_unique<TProbed<TCircularList>>(ClassOf<TTracked>(), Compare);
  }
  return nullptr;
}

// Kind must match the list's real class, because the cast to TUnorderedList is unchecked.
void Fill(TOrderedList& List, TListKind Kind, const std::string& Texts) {
  std::istringstream In(Texts);
  std::string Text;
  while (In >> Text) {
    auto* Obj = new TTracked(Text);
    if (Kind == TListKind::Ordered)
      List.Insert(Obj);
    else
      static_cast<TUnorderedList&>(List).InsertAtTail(Obj);
  }
}

// Casts across to the probe's other base, and throws std::bad_cast if List is not a probe.
std::string Describe(const TOrderedList& List) { return dynamic_cast<const IProbe&>(List).Draw(); }

}  // namespace quillet::test
