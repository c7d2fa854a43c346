/*
 * Checks that a list returns object pointers by index in the order added and raises EListError
 * outside that range.
 */
#include "platform/TList.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Exception.h"

namespace quillet {
namespace {

TEST(TListTest, AddGetLastClear) {
  // Both are locals, so the list must not delete them when cleared.
  TObject A, B;
  TList List;
  EXPECT_EQ(List.Add(&A), 0);
  EXPECT_EQ(List.Add(&B), 1);
  EXPECT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Get(0), &A);
  EXPECT_EQ(List.Last(), &B);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST(TListTest, IndexOutsideRaisesListError) {
  TObject A;
  TList List;
  List.Add(&A);
  // With one element, 1 is already past the end.
  for (int Index : {-1, 1, 5}) {
    try {
      List.Get(Index);
      ADD_FAILURE() << Index;
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(Index) + ")");
    }
  }
  List.Clear();
  EXPECT_THROW(List.Last(), EListError);
}

}  // namespace
}  // namespace quillet
