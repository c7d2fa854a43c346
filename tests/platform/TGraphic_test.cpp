/*
 * Checks how bitmap, icon and metafile pictures are read, refused, written and copied. Small
 * builder functions assemble files that are little more than a header, and the tests feed them
 * through a memory stream to LoadFromStream, then compare the reported size and the kept bytes. A
 * second form, handled by WriteData and ReadData, stores the same image inside a larger stream,
 * where bitmaps and metafiles are preceded by a length and icons are not.
 */
#include "platform/TGraphic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/TMemoryStream.h"
#include "tests/ByteText.h"

namespace quillet {
namespace {

using testing::BytesOf;
using testing::Fill;
using testing::HexBytes;

using TImage = std::vector<std::uint8_t>;

// The type of Value decides how many bytes are written, so changing a builder's parameter type
// changes the field width. Bytes go out in the machine's own order, which matches these formats on
// a little-endian machine. Offset plus the size must stay inside Image; memcpy lets the offset be
// unaligned.
template <class T>
void Put(TImage& Image, std::size_t Offset, T Value) {
  std::memcpy(Image.data() + Offset, &Value, sizeof Value);
}

// A core-header bitmap file of Width x Height (no pixels needed for the
// header check).
TImage CoreBitmap(std::uint16_t Width, std::uint16_t Height) {
  // 14 bytes of file header and 12 of core header make 26, which is also the pixel offset: the
  // pixel data begins exactly at the end of the file.
  TImage Image(26);
  Image[0] = 'B', Image[1] = 'M';
  Put<std::uint32_t>(Image, 2, 26);
  Put<std::uint32_t>(Image, 10, 26);
  Put<std::uint32_t>(Image, 14, 12);
  Put(Image, 18, Width);
  Put(Image, 20, Height);
  return Image;
}

// The longer header, 14 + 40 = 54 bytes, has signed 32-bit sizes. A negative height marks rows
// stored top-down and is reported as positive: -5 gives 5.
TImage InfoBitmap(std::int32_t Width, std::int32_t Height) {
  TImage Image(54);
  Image[0] = 'B', Image[1] = 'M';
  Put<std::uint32_t>(Image, 10, 54);
  Put<std::uint32_t>(Image, 14, 40);
  Put(Image, 18, Width);
  Put(Image, 22, Height);
  return Image;
}

// One directory entry announces 4 image bytes at offset 22, which is the 6-byte header plus the
// 16-byte entry; the four filler bytes stand there. Size bytes cannot hold 256, so 0 means 256.
TImage IconFile(std::uint8_t Width, std::uint8_t Height) {
  TImage Image = HexBytes("00 00 01 00 01 00");
  const TImage Entry = {Width, Height, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0};
  Image.insert(Image.end(), Entry.begin(), Entry.end());
  Image.insert(Image.end(), 4, 0xAA);
  return Image;
}

// Left and top stay 0 and the edges are inclusive, so Right 99 and Bottom 49 give 100 by 50.
TImage EnhancedMetafile(std::int32_t Right, std::int32_t Bottom) {
  TImage Image(88);
  Put<std::uint32_t>(Image, 0, 1);
  Put<std::int32_t>(Image, 16, Right);
  Put<std::int32_t>(Image, 20, Bottom);
  Put<std::uint32_t>(Image, 40, 0x464D4520);
  return Image;
}

// The bounds are 1440 by 720 at 1440 units per inch, so 1 by 0.5 inch, reported as 96 by 48 pixels
// at 96 per inch.
TImage PlaceableMetafile() {
  TImage Image(40);
  Put<std::uint32_t>(Image, 0, 0x9AC6CDD7);
  Put<std::int16_t>(Image, 10, 1440);
  Put<std::int16_t>(Image, 12, 720);
  Put<std::uint16_t>(Image, 14, 1440);
  Put<std::uint16_t>(Image, 22, 1);
  Put<std::uint16_t>(Image, 24, 9);
  return Image;
}

struct TPictureCase {
  const char* Name;
  // A factory and not a picture, because test parameters are copied and a unique_ptr cannot be; it
  // also gives the test a fresh, empty object.
  std::function<std::unique_ptr<TGraphic>()> Make;
  TImage Image;
  std::int32_t Width, Height;
};

void PrintTo(const TPictureCase& Case, std::ostream* Out) { *Out << Case.Name; }

class PictureHeader : public ::testing::TestWithParam<TPictureCase> {};

TEST_P(PictureHeader, LoadsTheFileFormAndReportsItsSize) {
  std::unique_ptr<TGraphic> Picture = GetParam().Make();
  TMemoryStream Stream;
  Fill(Stream, GetParam().Image);
  Picture->LoadFromStream(Stream);
  EXPECT_EQ(Picture->GetWidth(), GetParam().Width);
  EXPECT_EQ(Picture->GetHeight(), GetParam().Height);
  // The picture keeps the file's bytes unchanged, not a decoded form.
  EXPECT_EQ(Picture->GetImage(), GetParam().Image);
}

template <class T>
std::function<std::unique_ptr<TGraphic>()> Maker() {
  return [] { return std::make_unique<T>(); };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureHeader,
    ::testing::Values(TPictureCase{"CoreBitmap", Maker<TBitmap>(), CoreBitmap(2, 3), 2, 3},
                      TPictureCase{"TopDownBitmap", Maker<TBitmap>(), InfoBitmap(4, -5), 4, 5},
                      TPictureCase{"Icon", Maker<TIcon>(), IconFile(16, 32), 16, 32},
                      TPictureCase{"Icon256", Maker<TIcon>(), IconFile(0, 0), 256, 256},
                      TPictureCase{"EnhancedMetafile", Maker<TMetafile>(), EnhancedMetafile(99, 49), 100, 50},
                      TPictureCase{"PlaceableMetafile", Maker<TMetafile>(), PlaceableMetafile(), 96, 48}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TBadCase {
  const char* Name;
  std::function<std::unique_ptr<TGraphic>()> Make;
  TImage Image;
  const char* Message;
};

void PrintTo(const TBadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class PictureDamage : public ::testing::TestWithParam<TBadCase> {};

TEST_P(PictureDamage, RefusesABadHeaderAndKeepsThePicture) {
  std::unique_ptr<TGraphic> Picture = GetParam().Make();
  EXPECT_TRUE(Picture->GetEmpty());
  TMemoryStream Stream;
  Fill(Stream, GetParam().Image);
  try {
    Picture->LoadFromStream(Stream);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.Message(), GetParam().Message);
  }
  // A refused load must leave nothing of the bad image behind.
  EXPECT_TRUE(Picture->GetEmpty());
}

// Takes the image by value, so the edit touches a copy and calls can be nested.
TImage Changed(TImage Image, std::size_t Offset, std::uint8_t Byte) {
  Image[Offset] = Byte;
  return Image;
}

// Most entries spoil one field of a good file. Byte 11 set to 1 moves the pixel offset from 26 to
// 282, past the end; byte 14 of the icon claims 64 image bytes where 4 exist. The inch field of
// the metafile is two bytes, so both are cleared; as the divisor of the size it may not be zero.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureDamage,
    ::testing::Values(
        TBadCase{"BitmapSignature", Maker<TBitmap>(), Changed(CoreBitmap(2, 3), 0, 'X'),
                 "Bitmap image is not valid"},
        TBadCase{"BitmapTooShort", Maker<TBitmap>(), HexBytes("'BM' 00 00"), "Bitmap image is not valid"},
        TBadCase{"BitmapZeroWidth", Maker<TBitmap>(), InfoBitmap(0, 5), "Bitmap image is not valid"},
        TBadCase{"BitmapPixelsOutside", Maker<TBitmap>(), Changed(CoreBitmap(2, 3), 11, 1),
                 "Bitmap image is not valid"},
        TBadCase{"IconOfTypeCursor", Maker<TIcon>(), Changed(IconFile(16, 16), 2, 2),
                 "Icon image is not valid"},
        TBadCase{"IconImageOutside", Maker<TIcon>(), Changed(IconFile(16, 16), 14, 0x40),
                 "Icon image is not valid"},
        TBadCase{"IconWithoutEntries", Maker<TIcon>(), HexBytes("00 00 01 00 00 00"),
                 "Icon image is not valid"},
        TBadCase{"MetafileGarbage", Maker<TMetafile>(),
                 HexBytes("'GIF89a' 00 00 00 00 00 00 00 00 00 00 00 00"), "Metafile is not valid"},
        TBadCase{"MetafileInchZero", Maker<TMetafile>(), Changed(Changed(PlaceableMetafile(), 14, 0), 15, 0),
                 "Metafile is not valid"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TGraphicTest, DataFormsCarryTheirLengths) {
  struct TCase {
    std::unique_ptr<TGraphic> Picture;
    TImage Image;
    TImage Prefix;
  };
  // The bitmap length counts the image alone, 26 = 0x1A. The metafile length includes its own four
  // bytes: 88 + 4 = 92 = 0x5C.
  TCase Cases[] = {{std::make_unique<TBitmap>(), CoreBitmap(1, 1), HexBytes("1A 00 00 00")},
                   {std::make_unique<TIcon>(), IconFile(8, 8), {}},
                   {std::make_unique<TMetafile>(), EnhancedMetafile(1, 1), HexBytes("5C 00 00 00")}};
  for (TCase& C : Cases) {
    TMemoryStream File;
    Fill(File, C.Image);
    C.Picture->LoadFromStream(File);
    TMemoryStream Data;
    C.Picture->WriteData(Data);
    TImage Expected = C.Prefix;
    Expected.insert(Expected.end(), C.Image.begin(), C.Image.end());
    EXPECT_EQ(BytesOf(Data), Expected) << C.Picture->ClassName();
    // WriteData left the position at the end; without rewinding, ReadData would find nothing.
    Data.SetPosition(0);
    // Creates an empty picture of the same class from the class reference alone. The cast holds
    // because the class descends from TGraphic, and the unique_ptr takes ownership.
    std::unique_ptr<TGraphic> Copy(static_cast<TGraphic*>(C.Picture->ClassType()->NewInstance()));
    Copy->ReadData(Data);
    EXPECT_EQ(Copy->GetImage(), C.Image);
    EXPECT_EQ(Copy->GetWidth(), C.Picture->GetWidth());
  }
}

TEST(TGraphicTest, EmptyPicturesHaveShortDataForms) {
  TMemoryStream Data;
  TBitmap().WriteData(Data);
  TMetafile().WriteData(Data);
  TIcon().WriteData(Data);
  // The bitmap writes length 0, the metafile length 4 for the length field itself, and the icon
  // nothing.
  EXPECT_EQ(BytesOf(Data), HexBytes("00 00 00 00 04 00 00 00"));
  Data.SetPosition(0);
  TMetafile Metafile;
  // Skips the bitmap's four bytes to reach the metafile's length.
  Data.SetPosition(4);
  Metafile.ReadData(Data);
  EXPECT_TRUE(Metafile.GetEmpty());
}

TEST(TGraphicTest, DataLengthBeyondTheStreamIsAReadError) {
  TMemoryStream Data;
  // Announces 255 bytes where two follow.
  Fill(Data, HexBytes("FF 00 00 00 'BM'"));
  TBitmap Bitmap;
  EXPECT_THROW(Bitmap.ReadData(Data), EReadError);
  Fill(Data, HexBytes("03 00 00 00"));  // a metafile length below its own four bytes
  TMetafile Metafile;
  EXPECT_THROW(Metafile.ReadData(Data), EReadError);
}

TEST(TGraphicTest, SavesAndLoadsFiles) {
  const std::filesystem::path Name = std::filesystem::temp_directory_path() / "varnak-picture-test.ico";
  TIcon Icon;
  TMemoryStream Stream;
  Fill(Stream, IconFile(48, 48));
  Icon.LoadFromStream(Stream);
  Icon.SaveToFile(Name.string());
  TIcon Loaded;
  Loaded.LoadFromFile(Name.string());
  // The icon is already in memory, so the file can go before the comparisons.
  std::filesystem::remove(Name);
  EXPECT_EQ(Loaded.GetImage(), IconFile(48, 48));
  EXPECT_EQ(Loaded.GetWidth(), 48);
}

}  // namespace
}  // namespace quillet
