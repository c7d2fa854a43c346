/*
 * Checks text-to-integer conversion and the exception classes: which inputs are accepted or
 * refused, the exact message texts, the base classes, and the line of text made from a captured
 * exception. Small tables drive the loops, so a new input is one more entry.
 */
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <new>

namespace quillet {
namespace {

TEST(StrToIntTest, Accepts) {
  struct Case {
    const char* Text;
    int Value;
  };
  // The lowest value is spelled -2147483647 - 1 because 2147483648 by itself does not fit an int
  // literal.
  for (Case C : {Case{"0", 0}, Case{"42", 42}, Case{" -7 ", -7}, Case{"+5", 5},
                 Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1}})
    EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Text;
}

TEST(StrToIntTest, RefusesWithTheTextInTheMessage) {
  for (const char* Text : {"", " ", "abc", "12x", "1.5", "2147483648", "--1", "+"}) {
    try {
      StrToInt(Text);
      // Reached when StrToInt returns normally; without it a wrongly accepted text would pass
      // unnoticed.
      ADD_FAILURE() << "accepted '" << Text << "'";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), std::string("'") + Text + "' is not a valid integer value");
    }
  }
}

TEST(ExceptionTest, StreamErrorsShareTheirBase) {
  EXPECT_THROW(throw EReadError("r"), EStreamError);
  EXPECT_THROW(throw EWriteError("w"), Exception);
  try {
    RaiseInvalidCast();
  } catch (const EInvalidCast& E) {
    EXPECT_EQ(E.Message(), "Invalid class typecast");
  }
}

TEST(ExceptionTest, ErrorTextNamesEveryKindOfError) {
  // An exception_ptr lets one table hold unrelated types, even a thrown int, which carries no
  // message.
  const struct {
    std::exception_ptr Error;
    std::string Text;
  } Cases[] = {
      {std::make_exception_ptr(EConvertError("Invalid Time")), "Invalid Time"},
      {std::make_exception_ptr(std::bad_alloc()), "Out of memory"},
      {std::make_exception_ptr(std::out_of_range("unordered_map::at")), "Internal error: unordered_map::at"},
      {std::make_exception_ptr(42), "Internal error: unknown exception"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ErrorText(Case.Error), Case.Text);
}

}  // namespace
}  // namespace quillet
