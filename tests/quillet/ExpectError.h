#pragma once
// Checks that a call raises one error kind with one message text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quillet::test {

// Runs Call and adds a test failure unless it raises E (or a kind derived
// from it) whose message is Message.
template <class E>
void ExpectError(const std::function<void()>& Call, const std::string& Message) {
  try {
    Call();
    ADD_FAILURE() << "expected the error \"" << Message << "\"";
  } catch (const E& Error) {
    EXPECT_EQ(Error.Message(), Message);
  }
}

}  // namespace quillet::test
