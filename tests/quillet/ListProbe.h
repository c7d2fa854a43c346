#pragma once
// Builds the three list kinds for table-driven tests and draws a list as
// text, checking its links on the way: "1 *3 ^5" holds 1, 3, 5 with 3
// current and 5 marked (a node both current and marked reads "^*5").

#include <memory>
#include <string>

#include "quillet/ObjList.h"
#include "tests/quillet/Tracked.h"

namespace quillet::test {

enum class TListKind { Ordered, Unordered, Circular };
inline constexpr TListKind AllListKinds[] = {TListKind::Ordered, TListKind::Unordered, TListKind::Circular};

const char* KindName(TListKind Kind);

// An empty list of TTracked objects, owning them.
std::unique_ptr<TOrderedList> MakeList(TListKind Kind, TCompareFunc Compare = CompareTracked);

// Adds one TTracked per blank-separated text: sorted with Insert in an
// ordered list, with InsertAtTail in the others.
void Fill(TOrderedList& List, TListKind Kind, const std::string& Texts);

// The list as text. Adds a test failure when the links, tail, size,
// current node or marker break the list's invariants. REQUIRES: List was
// made by MakeList.
std::string Describe(const TOrderedList& List);

}  // namespace quillet::test
