/*
 * Checks the library's error raisers for the exact exception type and for the message they carry.
 * Cases is the shared table; one test walks it with the default messages, another after
 * SetQuilletMessages has installed numbered ones. The installed messages outlive a test, so the
 * fixture resets them after each one.
 */
#include "quillet/ObjType.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace quillet {
namespace {

struct TErrorCase {
  // Slots count from 1 while TQuilletMessages is indexed from 0, so slot 4 belongs to New[3].
  int Slot;
  void (*Raise)();
  const char* Default;
  std::function<bool(const Exception&)> IsKind;
};

template <class E>
std::function<bool(const Exception&)> Kind() {
  // Comparing typeid demands the exact dynamic type; a catch clause or dynamic_cast would also
  // accept a class derived from E.
  return [](const Exception& X) { return typeid(X) == typeid(E); };
}

const std::vector<TErrorCase>& Cases() {
  static const std::vector<TErrorCase> Table = {
      {1, RaiseInvalidObjectType, "Invalid object type in TContainer", Kind<EInvalidObjectType>()},
      {2, RaiseContainerIsEmpty, "TContainer is empty", Kind<EContainerIsEmpty>()},
      {3, RaiseContainerIsFull, "TContainer is full", Kind<EContainerIsFull>()},
      {4, RaiseInvalidIndex, "Invalid index in TContainer", Kind<EInvalidIndex>()},
      {5, RaiseMarkerNotSet, "TContainer marker is not set", Kind<EMarkerNotSet>()},
      {6, RaiseNewArraySizeTooSmall, "TArray new size is too small", Kind<ENewArraySizeTooSmall>()},
      {7, RaiseArrayNotSorted, "TArray is not sorted", Kind<EArrayNotSorted>()},
      {8, RaiseInvalidOccurrenceSought, "Invalid occurrence sought in TContainer",
       Kind<EInvalidOccurrenceSought>()},
      {9, RaiseInvalidArrayCapacity, "Invalid array capacity in TArray", Kind<EInvalidArrayCapacity>()},
      {10, RaiseClassNotRegistered, "Class not registered", Kind<EClassNotRegistered>()},
      {11, RaiseCompareFuncNotRegistered, "Compare function not registered",
       Kind<ECompareFuncNotRegistered>()},
      {12, RaiseHashFuncNotRegistered, "Hash function not registered", Kind<EHashFuncNotRegistered>()},
      {13, RaiseClassVersionNotRegistered, "Class version not registered",
       Kind<EClassVersionNotRegistered>()},
      {14, RaiseDuplicateCompareFunc, "Duplicate compare function", Kind<EDuplicateCompareFunc>()},
      {15, RaiseDuplicateHashFunc, "Duplicate hash function", Kind<EDuplicateHashFunc>()},
      {16, RaiseDuplicateRegisteredClass, "Duplicate registered class", Kind<EDuplicateRegisteredClass>()},
  };
  return Table;
}

class ObjTypeTest : public ::testing::Test {
protected:
  // Without this reset the test of the default messages would depend on running before the one
  // that replaces them.
  void TearDown() override { InitObjType(); }
};

TEST_F(ObjTypeTest, EveryKindRaisesItsDefaultMessage) {
  for (const TErrorCase& C : Cases()) {
    try {
      C.Raise();
      // Reached only when Raise comes back without throwing; the failure is recorded and the loop
      // goes on to the next slot.
      ADD_FAILURE() << "slot " << C.Slot << " returned";
    } catch (const Exception& E) {
      EXPECT_TRUE(C.IsKind(E)) << "slot " << C.Slot;
      EXPECT_EQ(E.Message(), C.Default) << "slot " << C.Slot;
    }
  }
}

TEST_F(ObjTypeTest, ReplacementReachesEverySlotInArgumentOrder) {
  TQuilletMessages New;
  for (int K = 0; K < QuilletMessageCount; ++K) New[K] = "message " + std::to_string(K + 1);
  SetQuilletMessages(New);
  // This is the text of slot 4, so that case would fail below if the library had kept a reference
  // to New.
  New[3] = "changed afterwards";  // the library keeps its own copy
  for (const TErrorCase& C : Cases()) {
    try {
      C.Raise();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "message " + std::to_string(C.Slot));
    }
  }
}

// Has no raise function in the table, so it is thrown directly; EXPECT_THROW accepts derived
// classes, which proves that it is a kind of Exception.
TEST_F(ObjTypeTest, NodeNotFoundIsAKindWithoutSlot) { EXPECT_THROW(throw ENodeNotFound("x"), Exception); }

}  // namespace
}  // namespace quillet
