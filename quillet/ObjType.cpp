/*
 * Keeps one table of error texts for the process and throws the container exceptions with them. A
 * raise routine names its exception class and slot number, and RaiseSlot looks up the text and
 * throws. Slots count from 1 and the arrays from 0, so the order of DefaultTexts and the numbers
 * in the raise routines must change together.
 */
#include "quillet/ObjType.h"

#include <cassert>

namespace quillet {

namespace {

// Constant data, there before any initializer runs: a program may load the
// library from a static initializer of its own.
constexpr std::array<const char*, QuilletMessageCount> DefaultTexts = {
    "Invalid object type in TContainer",
    "TContainer is empty",
    "TContainer is full",
    "Invalid index in TContainer",
    "TContainer marker is not set",
    "TArray new size is too small",
    "TArray is not sorted",
    "Invalid occurrence sought in TContainer",
    "Invalid array capacity in TArray",
    "Class not registered",
    "Compare function not registered",
    "Hash function not registered",
    "Class version not registered",
    "Duplicate compare function",
    "Duplicate hash function",
    "Duplicate registered class",
};

TQuilletMessages DefaultMessages() {
  TQuilletMessages Texts;
  for (std::size_t Slot = 0; Slot < Texts.size(); ++Slot) Texts[Slot] = DefaultTexts[Slot];
  return Texts;
}

// Function-local so that the table exists before any other module's
// initialisation can raise.
TQuilletMessages& Messages() {
  // Built on the first call, whether that comes from a raise, a read, a replacement or
  // InitObjType.
  static TQuilletMessages Table = DefaultMessages();
  return Table;
}

template <class E, int Slot>
[[noreturn]] void RaiseSlot() {
  throw E(GetQuilletMessage(Slot));
}

}  // namespace

const std::string& GetQuilletMessage(int Slot) {
  // The assert is gone under NDEBUG, so the range is the caller's duty. Slot 16 reads index 15.
  assert(Slot >= 1 && Slot <= QuilletMessageCount);
  // The reference leads into the live table: a later replacement changes the text behind it.
  return Messages()[static_cast<std::size_t>(Slot - 1)];
}

void SetQuilletMessages(const TQuilletMessages& NewMessages) { Messages() = NewMessages; }

// Assigns instead of relying on the first construction, so a repeated call also undoes replaced
// texts.
void InitObjType() { Messages() = DefaultMessages(); }

// Slot 1 gives "Invalid object type in TContainer". A new kind needs a text at the end of
// DefaultTexts, a higher QuilletMessageCount and the next number here.
void RaiseInvalidObjectType() { RaiseSlot<EInvalidObjectType, 1>(); }
void RaiseContainerIsEmpty() { RaiseSlot<EContainerIsEmpty, 2>(); }
void RaiseContainerIsFull() { RaiseSlot<EContainerIsFull, 3>(); }
void RaiseInvalidIndex() { RaiseSlot<EInvalidIndex, 4>(); }
void RaiseMarkerNotSet() { RaiseSlot<EMarkerNotSet, 5>(); }
void RaiseNewArraySizeTooSmall() { RaiseSlot<ENewArraySizeTooSmall, 6>(); }
void RaiseArrayNotSorted() { RaiseSlot<EArrayNotSorted, 7>(); }
void RaiseInvalidOccurrenceSought() { RaiseSlot<EInvalidOccurrenceSought, 8>(); }
void RaiseInvalidArrayCapacity() { RaiseSlot<EInvalidArrayCapacity, 9>(); }
void RaiseClassNotRegistered() { RaiseSlot<EClassNotRegistered, 10>(); }
void RaiseCompareFuncNotRegistered() { RaiseSlot<ECompareFuncNotRegistered, 11>(); }
void RaiseHashFuncNotRegistered() { RaiseSlot<EHashFuncNotRegistered, 12>(); }
void RaiseClassVersionNotRegistered() { RaiseSlot<EClassVersionNotRegistered, 13>(); }
void RaiseDuplicateCompareFunc() { RaiseSlot<EDuplicateCompareFunc, 14>(); }
void RaiseDuplicateHashFunc() { RaiseSlot<EDuplicateHashFunc, 15>(); }
void RaiseDuplicateRegisteredClass() { RaiseSlot<EDuplicateRegisteredClass, 16>(); }

}  // namespace quillet
