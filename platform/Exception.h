#pragma once
// The platform's base exception class and the platform errors that the
// library and the program raise. Every error of the system derives from
// Exception and carries only its message text.

#include <exception>
#include <stdexcept>
#include <string>

namespace quillet {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& AMessage) : std::runtime_error(AMessage) {}
  std::string Message() const { return what(); }
};

#define QUILLET_EXCEPTION(Name, Base) \
  class Name : public Base {          \
  public:                             \
    using Base::Base;                 \
  };

// A checked cast to a class the object does not belong to.
QUILLET_EXCEPTION(EInvalidCast, Exception)
// A text that does not convert to the requested value.
QUILLET_EXCEPTION(EConvertError, Exception)
// Index outside a pointer list.
QUILLET_EXCEPTION(EListError, Exception)
// Byte streams: the base of read and write errors, and the two kinds.
QUILLET_EXCEPTION(EStreamError, Exception)
QUILLET_EXCEPTION(EReadError, EStreamError)
QUILLET_EXCEPTION(EWriteError, EStreamError)
// Arithmetic result outside the range of the target type.
QUILLET_EXCEPTION(EOverflow, Exception)

// Raises EInvalidCast with "Invalid class typecast".
[[noreturn]] void RaiseInvalidCast();

// Converts decimal text (optional sign, digits, surrounding blanks allowed)
// to a 32-bit integer. Raises EConvertError "'S' is not a valid integer
// value" for anything else, including values out of range.
int StrToInt(const std::string& S);

// The text that reports Error to the user: the message of the system's and
// the library's errors (Exception), "Out of memory" for a failed allocation,
// "Internal error: <what>" for any other standard exception and "Internal
// error: unknown exception" for anything else. Never raises.
std::string ErrorText(const std::exception_ptr& Error) noexcept;

}  // namespace quillet
