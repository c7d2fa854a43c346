#pragma once
// The error kinds of the container library, their raise routines and the
// process-wide message table.
//
// Sixteen kinds have a message slot (numbered 1..16 in the order below, the
// order of SetQuilletMessages' arguments) and a raise routine; ENodeNotFound
// is declared with them but has neither. Each raise routine reads its slot at
// the moment it raises, so a replacement affects every later error.

#include <array>
#include <string>

#include "platform/Exception.h"

namespace quillet {

QUILLET_EXCEPTION(EInvalidObjectType, Exception)
QUILLET_EXCEPTION(EContainerIsEmpty, Exception)
QUILLET_EXCEPTION(EContainerIsFull, Exception)
QUILLET_EXCEPTION(EInvalidIndex, Exception)
QUILLET_EXCEPTION(EMarkerNotSet, Exception)
QUILLET_EXCEPTION(ENewArraySizeTooSmall, Exception)
QUILLET_EXCEPTION(EArrayNotSorted, Exception)
QUILLET_EXCEPTION(EInvalidOccurrenceSought, Exception)
QUILLET_EXCEPTION(EInvalidArrayCapacity, Exception)
QUILLET_EXCEPTION(EClassNotRegistered, Exception)
QUILLET_EXCEPTION(ECompareFuncNotRegistered, Exception)
QUILLET_EXCEPTION(EHashFuncNotRegistered, Exception)
QUILLET_EXCEPTION(EClassVersionNotRegistered, Exception)
QUILLET_EXCEPTION(EDuplicateCompareFunc, Exception)
QUILLET_EXCEPTION(EDuplicateHashFunc, Exception)
QUILLET_EXCEPTION(EDuplicateRegisteredClass, Exception)
QUILLET_EXCEPTION(ENodeNotFound, Exception)

inline constexpr int QuilletMessageCount = 16;
using TQuilletMessages = std::array<std::string, QuilletMessageCount>;

// Each raises a new exception of its kind with the current text of its slot.
[[noreturn]] void RaiseInvalidObjectType();
[[noreturn]] void RaiseContainerIsEmpty();
[[noreturn]] void RaiseContainerIsFull();
[[noreturn]] void RaiseInvalidIndex();
[[noreturn]] void RaiseMarkerNotSet();
[[noreturn]] void RaiseNewArraySizeTooSmall();
[[noreturn]] void RaiseArrayNotSorted();
[[noreturn]] void RaiseInvalidOccurrenceSought();
[[noreturn]] void RaiseInvalidArrayCapacity();
[[noreturn]] void RaiseClassNotRegistered();
[[noreturn]] void RaiseCompareFuncNotRegistered();
[[noreturn]] void RaiseHashFuncNotRegistered();
[[noreturn]] void RaiseClassVersionNotRegistered();
[[noreturn]] void RaiseDuplicateCompareFunc();
[[noreturn]] void RaiseDuplicateHashFunc();
[[noreturn]] void RaiseDuplicateRegisteredClass();

// Replaces all sixteen texts at once: Messages[k-1] goes to slot k. The
// library keeps its own copies.
void SetQuilletMessages(const TQuilletMessages& Messages);

// The current text of slot Slot (1..16). REQUIRES: 1 <= Slot <= 16.
const std::string& GetQuilletMessage(int Slot);

// Installs the sixteen default texts (done when the library is loaded; tests
// call it to undo a replacement).
void InitObjType();

}  // namespace quillet
