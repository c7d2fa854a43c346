// Uses the installed library: raises and catches one of its errors.
#include <cstdio>

#include "quillet/ObjType.h"

int main() {
  try {
    quillet::RaiseContainerIsEmpty();
  } catch (const quillet::EContainerIsEmpty& E) {
    if (E.Message() == "TContainer is empty") {
      std::puts("consumer: ok");
      return 0;
    }
  }
  std::puts("consumer: wrong error");
  return 1;
}
