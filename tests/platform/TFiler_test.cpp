/*
 * Checks the tagged binary format that TWriter produces and TReader decodes, both working through
 * a buffer on top of a TMemoryStream. Two tables compare written bytes and decoded values one case
 * at a time, with read errors turned into text so that success and failure share one comparison.
 * The last tests look at the buffers themselves: bytes still held by a writer are lost unless
 * FlushBuffer runs, and a reader takes more from the stream than it has consumed and later gives
 * the surplus back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Exception.h"
#include "platform/TMemoryStream.h"
#include "platform/TReader.h"
#include "platform/TWriter.h"
#include "tests/ByteText.h"

namespace quillet {
namespace {

using testing::Fill;
using testing::HexBytes;
using testing::HexText;

struct TWriteCase {
  const char* Name;
  std::function<void(TWriter&)> Write;
  std::string Expected;  // hex, or hex plus quoted characters
};

std::string Repeat(char C, std::size_t Count) { return std::string(Count, C); }

// Found by the test library through the argument's namespace; failure output then shows the case
// name instead of raw bytes of the struct.
void PrintTo(const TWriteCase& Case, std::ostream* Out) { *Out << Case.Name; }

class WriterEncoding : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(WriterEncoding, WritesTheDocumentedBytes) {
  TMemoryStream Stream;
  TWriter Writer(Stream);
  GetParam().Write(Writer);
  // These cases are mostly a few bytes long and would otherwise still sit in the writer's buffer
  // when the stream is inspected.
  Writer.FlushBuffer();
  // The expected text is parsed and formatted again, so spacing and quoted characters in the table
  // do not affect the comparison.
  EXPECT_EQ(HexText(Stream), HexText(HexBytes(GetParam().Expected)));
}

// Integers take the narrowest signed form, low byte first: tag 02 for one byte, 03 for two, 04 for
// four. 128 does not fit a signed byte and becomes 03 80 00. Strings up to 255 characters use tag
// 06 and a one-byte length, longer ones 0C and four bytes: 300 is 0x012C, hence 2C 01 00 00.
// WriteStr puts no tag and cuts at 255. Floats are tag 05 plus ten bytes with the leading 1
// stored; for 100000 the exponent is 16383 + 16 = 0x400F.
INSTANTIATE_TEST_SUITE_P(
    Values, WriterEncoding,
    ::testing::Values(
        TWriteCase{"Int127", [](TWriter& W) { W.WriteInteger(127); }, "02 7F"},
        TWriteCase{"IntMinus128", [](TWriter& W) { W.WriteInteger(-128); }, "02 80"},
        TWriteCase{"Int128", [](TWriter& W) { W.WriteInteger(128); }, "03 80 00"},
        TWriteCase{"IntMinus129", [](TWriter& W) { W.WriteInteger(-129); }, "03 7F FF"},
        TWriteCase{"IntMinus32768", [](TWriter& W) { W.WriteInteger(-32768); }, "03 00 80"},
        TWriteCase{"Int32768", [](TWriter& W) { W.WriteInteger(32768); }, "04 00 80 00 00"},
        TWriteCase{"Int40000", [](TWriter& W) { W.WriteInteger(40000); }, "04 40 9C 00 00"},
        TWriteCase{"IntMin", [](TWriter& W) { W.WriteInteger(INT32_MIN); }, "04 00 00 00 80"},
        TWriteCase{"StringShort", [](TWriter& W) { W.WriteString("abc"); }, "06 03 'abc'"},
        TWriteCase{"StringEmpty", [](TWriter& W) { W.WriteString(""); }, "06 00"},
        TWriteCase{"String255", [](TWriter& W) { W.WriteString(Repeat('x', 255)); },
                   "06 FF '" + Repeat('x', 255) + "'"},
        TWriteCase{"String300", [](TWriter& W) { W.WriteString(Repeat('y', 300)); },
                   "0C 2C 01 00 00 '" + Repeat('y', 300) + "'"},
        TWriteCase{"StrShort", [](TWriter& W) { W.WriteStr("abc"); }, "03 'abc'"},
        TWriteCase{"Str300IsCut", [](TWriter& W) { W.WriteStr(Repeat('z', 300)); },
                   "FF '" + Repeat('z', 255) + "'"},
        TWriteCase{"Booleans", [](TWriter& W) { W.WriteBoolean(true), W.WriteBoolean(false); }, "09 08"},
        TWriteCase{"Char", [](TWriter& W) { W.WriteChar('q'); }, "06 01 'q'"},
        TWriteCase{"FloatOne", [](TWriter& W) { W.WriteFloat(1.0L); }, "05 00 00 00 00 00 00 00 80 FF 3F"},
        TWriteCase{"Float100000", [](TWriter& W) { W.WriteFloat(100000.0L); },
                   "05 00 00 00 00 00 00 50 C3 0F 40"},
        TWriteCase{"FloatMinusHalf", [](TWriter& W) { W.WriteFloat(-0.5L); },
                   "05 00 00 00 00 00 00 00 80 FE BF"},
        TWriteCase{"ListMarkers", [](TWriter& W) { W.WriteListBegin(), W.WriteListEnd(); }, "01 00"},
        TWriteCase{"RawBlock", [](TWriter& W) { W.Write("\x01\x02", 2); }, "01 02"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TReadCase {
  const char* Name;
  std::string Bytes;
  std::function<std::string(TReader&)> Read;
  std::string Expected;  // the value as text, or "error: <message>"
};

void PrintTo(const TReadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ReaderDecoding : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ReaderDecoding, ReadsValueOrRaisesTheReadError) {
  TMemoryStream Stream;
  Fill(Stream, HexBytes(GetParam().Bytes));
  TReader Reader(Stream);
  std::string Got;
  try {
    Got = GetParam().Read(Reader);
  } catch (const EReadError& E) {
    Got = "error: " + E.Message();
  }
  EXPECT_EQ(Got, GetParam().Expected);
}

std::string Int(TReader& R) { return std::to_string(R.ReadInteger()); }
std::string Str(TReader& R) { return R.ReadString(); }
// std::to_string prints six decimals, which is why the table expects 100000.000000.
std::string Flt(TReader& R) { return std::to_string(static_cast<double>(R.ReadFloat())); }
constexpr const char* BadValue = "error: Invalid property value";
constexpr const char* CutShort = "error: Stream read error";

// A length of FF FF FF 7F is 2147483647, far more than the three characters present, and ends as a
// stream error; FF FF FF FF is -1 and is refused as a value. ReadStr expects no tag, so the 09 in
// StrCutShort is a length of nine, not a boolean. ReadFloat also takes integer tags: 03 80 00
// gives 128.
INSTANTIATE_TEST_SUITE_P(
    Values, ReaderDecoding,
    ::testing::Values(
        TReadCase{"Int8SignExtends", "02 FF", Int, "-1"},
        TReadCase{"Int16SignExtends", "03 7F FF", Int, "-129"},
        TReadCase{"Int32", "04 40 9C 00 00", Int, "40000"},
        TReadCase{"IntWrongTag", "06 01 'a'", Int, BadValue},
        TReadCase{"IntCutShort", "03 80", Int, CutShort}, TReadCase{"IntAtEnd", "", Int, CutShort},
        TReadCase{"ShortString", "06 03 'abc'", Str, "abc"},
        TReadCase{"LongString", "0C 03 00 00 00 'abc'", Str, "abc"},
        TReadCase{"StringWrongTag", "02 03", Str, BadValue},
        TReadCase{"StringLongerThanTheStream", "0C FF FF FF 7F 'abc'", Str, CutShort},
        TReadCase{"StringNegativeLength", "0C FF FF FF FF", Str, BadValue},
        TReadCase{"ShortStringCutShort", "06 05 'ab'", Str, CutShort},
        TReadCase{"Str", "03 'abc'", [](TReader& R) { return R.ReadStr(); }, "abc"},
        TReadCase{"StrCutShort", "09 'abc'", [](TReader& R) { return R.ReadStr(); }, CutShort},
        TReadCase{"BooleanTrue", "09", [](TReader& R) { return std::to_string(R.ReadBoolean()); }, "1"},
        TReadCase{"BooleanAnyOtherTagIsFalse", "02 09",
                  [](TReader& R) {
                    // Read in its own statement because the operands of + may be evaluated in
                    // either order. Tag 02 gives false and uses up just that byte, so the next
                    // read sees 09 and gives true.
                    const bool First = R.ReadBoolean();
                    return std::to_string(First) + std::to_string(R.ReadBoolean());
                  },
                  "01"},
        TReadCase{"Char", "06 01 'q'", [](TReader& R) { return std::string(1, R.ReadChar()); }, "q"},
        TReadCase{"CharOfLengthTwo", "06 02 'qr'", [](TReader& R) { return std::string(1, R.ReadChar()); },
                  BadValue},
        TReadCase{"Float", "05 00 00 00 00 00 00 50 C3 0F 40", Flt, "100000.000000"},
        TReadCase{"FloatFromInteger", "03 80 00", Flt, "128.000000"},
        TReadCase{"FloatFromString", "06 00", Flt, BadValue},
        TReadCase{"FloatCutShort", "05 00 00", Flt, CutShort},
        TReadCase{"ListMarkers", "01 00",
                  [](TReader& R) {
                    R.ReadListBegin();
                    R.ReadListEnd();
                    return std::string("ok");
                  },
                  "ok"},
        TReadCase{"ListBeginWrongTag", "00",
                  [](TReader& R) {
                    R.ReadListBegin();
                    return std::string("ok");
                  },
                  BadValue}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TWriterTest, BuffersFullBlocksAndAbandonsTheRest) {
  TMemoryStream Stream;
  {
    // The inner scope destroys the writer before the size is checked a second time.
    TWriter Writer(Stream);
    // One byte more than the buffer holds: a full block reaches the stream and a single byte stays
    // behind.
    const std::string Block(FilerBufferSize + 1, 'b');
    Writer.Write(Block.data(), static_cast<std::int64_t>(Block.size()));
    EXPECT_EQ(Stream.GetSize(), FilerBufferSize);
  }
  EXPECT_EQ(Stream.GetSize(), FilerBufferSize);  // the last byte was never flushed
}

TEST(TReaderTest, GivesBackWhatItReadAhead) {
  TMemoryStream Stream;
  {
    TWriter Writer(Stream);
    for (int K = 0; K < 3000; ++K) Writer.WriteInteger(K);
    Writer.FlushBuffer();
  }
  const std::int64_t Size = Stream.GetSize();
  // Writing left the position at the end, and a reader starts at the current position.
  Stream.SetPosition(0);
  std::int64_t Expected = 0;
  {
    TReader Reader(Stream);
    for (int K = 0; K < 200; ++K) EXPECT_EQ(Reader.ReadInteger(), K);
    Expected = 2 * 128 + 3 * 72;  // 0..127 in two bytes, 128..199 in three
    // BytesLeft counts from the reader's logical place, so bytes already fetched into its buffer
    // still count as left.
    EXPECT_EQ(Reader.BytesLeft(), Size - Expected);
    // The stream stands beyond the consumed bytes, which shows that there is something to give
    // back.
    EXPECT_GT(Stream.GetPosition(), Expected);
  }
  // Destroying the reader moved the stream back to the first unread byte, so another reader can
  // carry on from there.
  EXPECT_EQ(Stream.GetPosition(), Expected);
  TReader Again(Stream);
  EXPECT_EQ(Again.ReadInteger(), 200);
  // Does the same while the reader lives on. The value 200 took three bytes, hence Expected + 3.
  Again.ReturnReadAhead();
  EXPECT_EQ(Stream.GetPosition(), Expected + 3);
}

TEST(TReaderTest, LargeBlocksBypassTheBuffer) {
  TMemoryStream Stream;
  // Longer than the buffer and no multiple of it, so a tail of seven bytes remains after three
  // full blocks.
  const std::string Text(3 * FilerBufferSize + 7, 'k');
  {
    TWriter Writer(Stream);
    // The integers around the string prove the order: what was buffered before the large block
    // must reach the stream first, and reading must resume at the exact byte after it.
    Writer.WriteInteger(1);
    Writer.WriteString(Text);
    Writer.WriteInteger(2);
    Writer.FlushBuffer();
  }
  Stream.SetPosition(0);
  TReader Reader(Stream);
  EXPECT_EQ(Reader.ReadInteger(), 1);
  EXPECT_EQ(Reader.ReadString(), Text);
  EXPECT_EQ(Reader.ReadInteger(), 2);
  EXPECT_EQ(Reader.BytesLeft(), 0);
}

}  // namespace
}  // namespace quillet
