// Which connection gives way to a new one: the bounds in all and per
// address, the longest waiting first, never one that answers.

#include "planner/server/ConnectionTable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace varnak::test {
namespace {

const boost::asio::ip::address First = boost::asio::ip::make_address("192.0.2.1");
const boost::asio::ip::address Second = boost::asio::ip::make_address("192.0.2.2");

// Connections numbered in the order they are admitted; Displaced lists the
// numbers of those displaced, in turn.
class ConnectionTableTest : public testing::Test {
protected:
  bool Admit(TConnectionTable& Table, std::size_t Number, const boost::asio::ip::address& Address) {
    return Table.Admit(Slots[Number], Address, [this, Number] { Displaced += std::to_string(Number); });
  }
  std::array<TConnectionTable::TSlot, 6> Slots;
  std::string Displaced;
};

TEST_F(ConnectionTableTest, ANewConnectionBeyondTheBoundDisplacesTheLongestWaiting) {
  TConnectionTable Table(3, 0);
  for (std::size_t Number = 0; Number < 3; ++Number) ASSERT_TRUE(Admit(Table, Number, First));
  EXPECT_EQ(Displaced, "");
  // Connection 0 answered a request and waits for the next: 1 has waited longest.
  ASSERT_TRUE(Slots[0].Answering());
  ASSERT_TRUE(Slots[0].Waiting());
  EXPECT_TRUE(Admit(Table, 3, Second));
  EXPECT_EQ(Displaced, "1");
  // The displaced connection learns it when it next moves.
  EXPECT_FALSE(Slots[1].Waiting());
  EXPECT_FALSE(Slots[1].Answering());
  Table.Release(Slots[1]);
  EXPECT_TRUE(Admit(Table, 4, Second));
  EXPECT_EQ(Displaced, "12");
}

TEST_F(ConnectionTableTest, AConnectionThatAnswersIsNotDisplaced) {
  TConnectionTable Table(2, 0);
  ASSERT_TRUE(Admit(Table, 0, First));
  ASSERT_TRUE(Admit(Table, 1, First));
  ASSERT_TRUE(Slots[0].Answering());
  EXPECT_TRUE(Admit(Table, 2, First));
  EXPECT_EQ(Displaced, "1");
  ASSERT_TRUE(Slots[2].Answering());
  // Every connection answers: the new one is refused and displaces none.
  EXPECT_FALSE(Admit(Table, 3, Second));
  EXPECT_EQ(Displaced, "1");
  // A connection that ends makes room.
  Table.Release(Slots[0]);
  EXPECT_TRUE(Admit(Table, 4, Second));
  EXPECT_EQ(Displaced, "1");
}

TEST_F(ConnectionTableTest, AnAddressBeyondItsBoundDisplacesOnlyItsOwn) {
  TConnectionTable Table(10, 2);
  ASSERT_TRUE(Admit(Table, 0, Second));  // waits longest of all
  ASSERT_TRUE(Admit(Table, 1, First));
  ASSERT_TRUE(Admit(Table, 2, First));
  EXPECT_TRUE(Admit(Table, 3, First));
  EXPECT_EQ(Displaced, "1");
  // Both connections of the address answer: it gets no third, although the
  // table has room and another address's connection waits.
  ASSERT_TRUE(Slots[2].Answering());
  ASSERT_TRUE(Slots[3].Answering());
  EXPECT_FALSE(Admit(Table, 4, First));
  EXPECT_TRUE(Admit(Table, 5, Second));
  EXPECT_EQ(Displaced, "1");
}

TEST_F(ConnectionTableTest, NoBoundPerAddressLeavesTheBoundInAll) {
  TConnectionTable Table(4, 0);
  for (std::size_t Number = 0; Number < 4; ++Number) ASSERT_TRUE(Admit(Table, Number, First));
  EXPECT_EQ(Displaced, "");
  EXPECT_TRUE(Admit(Table, 4, First));
  EXPECT_EQ(Displaced, "0");
}

}  // namespace
}  // namespace varnak::test
