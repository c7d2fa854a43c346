/*
 * Exercises the memory and file streams through the calls they share: writing, reading, seeking
 * and resizing. The memory tests follow one position through a chain of calls, so the order of the
 * calls matters. The file tests work in a scratch folder that the fixture makes before a test and
 * removes after it, and they end one stream's block before the file is opened again for the next
 * step.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/TFileStream.h"
#include "platform/TMemoryStream.h"
#include "tests/ByteText.h"

namespace quillet {
namespace {

using testing::BytesOf;
using testing::HexBytes;

TEST(TMemoryStreamTest, ReadWriteSeekAndSize) {
  TMemoryStream Stream;
  Stream.WriteBuffer("abcdef", 6);
  EXPECT_EQ(Stream.GetPosition(), 6);
  Stream.SetPosition(2);
  Stream.WriteBuffer("XYZWV", 5);  // overwrites and extends
  // Five bytes written from position 2 end at 7, one past the old size of 6.
  EXPECT_EQ(Stream.GetSize(), 7);
  Stream.SetPosition(0);
  // Only seven bytes arrive, so the zeroed eighth stays as the terminator that EXPECT_STREQ needs.
  char Buffer[8] = {};
  EXPECT_EQ(Stream.Read(Buffer, 8), 7);
  EXPECT_STREQ(Buffer, "abXYZWV");
  EXPECT_EQ(Stream.Read(Buffer, 1), 0);
  Stream.SetSize(3);
  // The position was 7, beyond the new end, so shrinking pulls it back to 3.
  EXPECT_EQ(Stream.GetPosition(), 3);
  EXPECT_EQ(Stream.Seek(-1, soEnd), 2);
  // From position 2 this would land on -2, before the start.
  EXPECT_THROW(Stream.Seek(-4, soCurrent), EStreamError);
}

TEST(TMemoryStreamTest, ReadBufferPastTheEndRaises) {
  TMemoryStream Stream;
  Stream.WriteBuffer("ab", 2);
  Stream.SetPosition(0);
  char Buffer[3];
  try {
    Stream.ReadBuffer(Buffer, 3);
    ADD_FAILURE();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
}

class TFileStreamTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name in the path keeps tests that both use data.bin out of each other's folder.
    Folder = std::filesystem::temp_directory_path() /
             ("varnak-stream-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::string PathOf(const char* Name) const { return (Folder / Name).string(); }

  std::filesystem::path Folder;
};

TEST_F(TFileStreamTest, CreateEmptiesAnExistingFileAndOpenReadSeesTheBytes) {
  const std::string Name = PathOf("data.bin");
  {
    TFileStream File(Name, fmCreate);
    File.WriteBuffer("0123456789", 10);
  }
  {
    // Opening with fmCreate again drops the ten bytes of the first block, so the size seen below
    // is 2.
    TFileStream File(Name, fmCreate | fmShareExclusive);
    File.WriteBuffer("ab", 2);
  }
  TFileStream File(Name, fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(File.GetSize(), 2);
  char Buffer[2];
  File.ReadBuffer(Buffer, 2);
  EXPECT_EQ(std::string(Buffer, 2), "ab");
  // Write reports the refusal as a count of 0, while WriteBuffer raises.
  EXPECT_EQ(File.Write("x", 1), 0);  // opened for reading only
  EXPECT_THROW(File.WriteBuffer("x", 1), EWriteError);
}

TEST_F(TFileStreamTest, OpenWriteAndReadWriteKeepTheContent) {
  const std::string Name = PathOf("data.bin");
  TMemoryStream Memory;
  Memory.WriteBuffer("hello", 5);
  Memory.SaveToFile(Name);
  {
    TFileStream File(Name, fmOpenWrite);
    File.Seek(1, soBeginning);
    File.WriteBuffer("E", 1);
  }
  {
    TFileStream File(Name, fmOpenReadWrite);
    // Cuts "hEllo" to "hEll".
    File.SetSize(4);
  }
  Memory.LoadFromFile(Name);
  EXPECT_EQ(BytesOf(Memory), HexBytes("'hEll'"));
  EXPECT_EQ(Memory.GetPosition(), 0);
}

TEST_F(TFileStreamTest, OpenErrorsNameTheFile) {
  const std::string Missing = PathOf("missing.bin");
  try {
    TFileStream File(Missing, fmOpenRead);
    ADD_FAILURE();
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message().rfind("Cannot open file \"" + Missing + "\". ", 0), 0u) << E.Message();
  }
  try {
    // fmCreate makes the file but not the folders on its path.
    TFileStream File(PathOf("no/such/folder.bin"), fmCreate);
    ADD_FAILURE();
  } catch (const EFCreateError& E) {
    EXPECT_NE(E.Message().find("Cannot create file"), std::string::npos);
  }
  EXPECT_THROW(TFileStream(Missing, 0x0007), EFOpenError);
  TMemoryStream Memory;
  Memory.WriteBuffer("kept", 4);
  // A failed open must leave the bytes already in memory untouched.
  EXPECT_THROW(Memory.LoadFromFile(Missing), EFOpenError);
  EXPECT_EQ(BytesOf(Memory), HexBytes("'kept'"));
}

}  // namespace
}  // namespace quillet
