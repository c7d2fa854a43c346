#pragma once
// Helpers for tests of stored records: the record of an object, the object
// of a record, and damage on purpose: every prefix cut short and every
// single byte changed. Each damaged copy must read as a clean error of the
// system's kinds or as a valid object (which is written again, to exercise
// it); a crash, a leak or a foreign exception fails the test (the sanitizer
// build catches the first two).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/TMemoryStream.h"
#include "quillet/ObjPerst.h"
#include "tests/ByteText.h"

namespace quillet::testing {

// The record WriteObject gives for Obj.
inline std::vector<std::uint8_t> RecordOf(TObject* Obj) {
  TMemoryStream Memory;
  TObjectStream Stream(&Memory);
  Stream.FOwnsStream = false;
  Stream.WriteObject(Obj);
  return BytesOf(Memory);
}

// The object of the record in Bytes.
inline std::unique_ptr<TObject> ReadRecord(const std::vector<std::uint8_t>& Bytes) {
  TObjectStream Stream(new TMemoryStream);
  Fill(static_cast<TMemoryStream&>(Stream.GetStream()), Bytes);
  return Stream.ReadObject();
}

// The record of Obj read back, as an object of class T.
template <class T>
std::unique_ptr<T> RoundTrip(TObject* Obj) {
  std::unique_ptr<TObject> Read = ReadRecord(RecordOf(Obj));
  ObjectAs<T>(Read.get());
  return std::unique_ptr<T>(static_cast<T*>(Read.release()));
}

// Reads Bytes as one record; true when it gave an object.
inline bool ReadsCleanly(const std::vector<std::uint8_t>& Bytes) {
  TObjectStream Stream(new TMemoryStream);
  Fill(static_cast<TMemoryStream&>(Stream.GetStream()), Bytes);
  std::unique_ptr<TObject> Obj;
  try {
    Obj = Stream.ReadObject();
  } catch (const Exception&) {
    EXPECT_LE(Stream.GetStream().GetPosition(), static_cast<std::int64_t>(Bytes.size()));
    return false;
  }
  try {
    TObjectStream Again(new TMemoryStream);
    Again.WriteObject(Obj.get());
  } catch (const Exception&) {
  }
  return true;
}

inline void ExpectEveryDamageIsClean(const std::vector<std::uint8_t>& Record) {
  ASSERT_TRUE(ReadsCleanly(Record)) << "the undamaged record must read";
  for (std::size_t Length = 0; Length < Record.size(); ++Length) {
    const std::vector<std::uint8_t> Prefix(Record.begin(),
                                           Record.begin() + static_cast<std::ptrdiff_t>(Length));
    EXPECT_FALSE(ReadsCleanly(Prefix)) << "a record cut to " << Length << " bytes was accepted";
  }
  for (std::size_t Offset = 0; Offset < Record.size(); ++Offset) {
    for (std::uint8_t Byte : {std::uint8_t(Record[Offset] ^ 0x01), std::uint8_t(Record[Offset] ^ 0x80),
                              std::uint8_t(0x00), std::uint8_t(0xFF)}) {
      std::vector<std::uint8_t> Changed = Record;
      Changed[Offset] = Byte;
      ReadsCleanly(Changed);
    }
  }
}

}  // namespace quillet::testing
