/*
 * Converts text to integers and caught errors to text for the user, with the outcome of a bad
 * conversion being an EConvertError that ErrorText can report in turn.
 */
#include "platform/Exception.h"

#include <cctype>
#include <charconv>
#include <new>

namespace quillet {

void RaiseInvalidCast() { throw EInvalidCast("Invalid class typecast"); }

int StrToInt(const std::string& S) {
  std::size_t Begin = 0, End = S.size();
  while (Begin < End && std::isspace(static_cast<unsigned char>(S[Begin]))) ++Begin;
  while (End > Begin && std::isspace(static_cast<unsigned char>(S[End - 1]))) --End;
  if (Begin < End && S[Begin] == '+') ++Begin;
  int Value = 0;
  const char* First = S.data() + Begin;
  const char* Last = S.data() + End;
  auto [Ptr, Error] = std::from_chars(First, Last, Value);
  // Parsing must reach the end of the trimmed text: "12x" stops at the x, so Ptr differs from
  // Last, while 2147483648 sets Error.
  if (First == Last || Error != std::errc() || Ptr != Last)
    throw EConvertError("'" + S + "' is not a valid integer value");
  return Value;
}

std::string ErrorText(const std::exception_ptr& Error) noexcept {
  try {
    try {
      // Rethrowing lets the catch order choose the text. Exception is itself a std::exception, so
      // its clause must come first or its messages would gain the "Internal error" prefix.
      std::rethrow_exception(Error);
    } catch (const Exception& E) {
      return E.what();
    } catch (const std::bad_alloc&) {
      return "Out of memory";
    } catch (const std::exception& E) {
      return std::string("Internal error: ") + E.what();
    } catch (...) {
      return "Internal error: unknown exception";
    }
  } catch (...) {
    // No memory left even for the text.
    return {};
  }
}

}  // namespace quillet
