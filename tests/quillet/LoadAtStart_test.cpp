// QuilletLoad from a static initializer of a program linked with the static
// archive: the initializer runs before those of the library's own files, so
// the default texts must be there without any of them (they were copied
// before they were built, and every message was "" for the whole process).
#include <gtest/gtest.h>

#include <string>

#include "quillet/Library.h"
#include "quillet/ObjType.h"

namespace quillet {
namespace {

const std::string TextAtStart = [] {
  QuilletLoad();
  return GetQuilletMessage(2);
}();

TEST(LoadAtStart, TheDefaultTextsStayForTheWholeProcess) {
  EXPECT_EQ(TextAtStart, "TContainer is empty");
  EXPECT_EQ(GetQuilletMessage(2), "TContainer is empty");
  EXPECT_EQ(GetQuilletMessage(QuilletMessageCount), "Duplicate registered class");
  try {
    RaiseContainerIsEmpty();
  } catch (const EContainerIsEmpty& Error) {
    EXPECT_STREQ(Error.what(), "TContainer is empty");
  }
}

}  // namespace
}  // namespace quillet
