#include "platform/TGraphic.h"

#include <cstdlib>
#include <cstring>

#include "platform/TFileStream.h"
#include "platform/TMemoryStream.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TGraphic)
QUILLET_DEFINE_CLASS(TBitmap)
QUILLET_DEFINE_CLASS(TIcon)
QUILLET_DEFINE_CLASS(TMetafile)

namespace {
using TImage = std::vector<std::uint8_t>;

// Little-endian field of Image at Offset; the caller has checked the size.
template <class T>
T Field(const TImage& Image, std::size_t Offset) {
  T Value;
  std::memcpy(&Value, Image.data() + Offset, sizeof Value);
  return Value;
}

void Require(bool Condition, const char* Message) {
  if (!Condition) throw EInvalidGraphic(Message);
}

constexpr const char* InvalidBitmap = "Bitmap image is not valid";
constexpr const char* InvalidIcon = "Icon image is not valid";
constexpr const char* InvalidMetafile = "Metafile is not valid";
}  // namespace

void TGraphic::SetImage(std::vector<std::uint8_t> Image) {
  const TSize Size = Image.empty() ? TSize{0, 0} : CheckImage(Image);
  FImage = std::move(Image);
  FWidth = Size.Width;
  FHeight = Size.Height;
}

void TGraphic::LoadFromStream(TStream& Stream) {
  const std::int64_t Left = Stream.GetSize() - Stream.GetPosition();
  TImage Image(static_cast<std::size_t>(Left > 0 ? Left : 0));
  Stream.ReadBuffer(Image.data(), static_cast<std::int64_t>(Image.size()));
  SetImage(std::move(Image));
}

void TGraphic::SaveToStream(TStream& Stream) const {
  Stream.WriteBuffer(FImage.data(), static_cast<std::int64_t>(FImage.size()));
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead);
  LoadFromStream(File);
}

void TGraphic::SaveToFile(const std::string& FileName) const {
  TFileStream File(FileName, fmCreate);
  SaveToStream(File);
}

void TGraphic::ReadLengthPrefixed(TStream& Stream, std::int64_t Counted) {
  std::uint32_t Length = 0;
  Stream.ReadBuffer(&Length, sizeof Length);
  const std::int64_t Left = Stream.GetSize() - Stream.GetPosition();
  if (Length < Counted || Length - Counted > Left) RaiseStreamReadError();
  TImage Image(static_cast<std::size_t>(Length - Counted));
  Stream.ReadBuffer(Image.data(), static_cast<std::int64_t>(Image.size()));
  SetImage(std::move(Image));
}

void TGraphic::WriteLengthPrefixed(TStream& Stream, std::int64_t Counted) const {
  const auto Length = static_cast<std::uint32_t>(FImage.size() + static_cast<std::size_t>(Counted));
  Stream.WriteBuffer(&Length, sizeof Length);
  SaveToStream(Stream);
}

// Bitmap file: "BM", file size, two reserved words, offset of the pixels
// (14 bytes), then an information header whose first field is its size:
// 12 (core: 16-bit width and height) or 40 and more (32-bit, height
// negative for top-down rows).
TGraphic::TSize TBitmap::CheckImage(const TImage& Image) const {
  Require(Image.size() >= 26 && Image[0] == 'B' && Image[1] == 'M', InvalidBitmap);
  const auto HeaderSize = Field<std::uint32_t>(Image, 14);
  Require(Field<std::uint32_t>(Image, 10) <= Image.size(), InvalidBitmap);
  if (HeaderSize == 12) {
    const auto Width = Field<std::uint16_t>(Image, 18), Height = Field<std::uint16_t>(Image, 20);
    Require(Width > 0 && Height > 0, InvalidBitmap);
    return {Width, Height};
  }
  Require(HeaderSize >= 40 && HeaderSize <= Image.size() - 14, InvalidBitmap);
  const auto Width = Field<std::int32_t>(Image, 18), Height = Field<std::int32_t>(Image, 22);
  Require(Width > 0 && Height != 0 && Height != INT32_MIN, InvalidBitmap);
  return {Width, std::abs(Height)};
}

// Icon file: reserved word 0, type 1, entry count, then 16-byte entries
// (width and height bytes, 0 meaning 256; the image's size at 8 and its
// offset at 12). The picture's size is that of the first entry.
TGraphic::TSize TIcon::CheckImage(const TImage& Image) const {
  Require(Image.size() >= 6 && Field<std::uint16_t>(Image, 0) == 0 && Field<std::uint16_t>(Image, 2) == 1,
          InvalidIcon);
  const std::size_t Count = Field<std::uint16_t>(Image, 4);
  Require(Count >= 1 && 6 + 16 * Count <= Image.size(), InvalidIcon);
  for (std::size_t K = 0; K < Count; ++K) {
    const std::size_t Entry = 6 + 16 * K;
    const std::uint64_t Size = Field<std::uint32_t>(Image, Entry + 8);
    const std::uint64_t Offset = Field<std::uint32_t>(Image, Entry + 12);
    Require(Offset + Size <= Image.size(), InvalidIcon);
  }
  const auto Side = [](std::uint8_t Byte) { return Byte == 0 ? 256 : Byte; };
  return {Side(Image[6]), Side(Image[7])};
}

// Enhanced metafile: header record (type 1) with inclusive bounds at 8 and
// the signature " EMF" at 40. Placeable metafile: key 9AC6CDD7, 16-bit
// bounds at 6 in units of 1/inch (at 14), then a plain metafile. Plain
// metafile: type 1 or 2, header of 9 words; it carries no size.
TGraphic::TSize TMetafile::CheckImage(const TImage& Image) const {
  if (Image.size() >= 88 && Field<std::uint32_t>(Image, 0) == 1 &&
      Field<std::uint32_t>(Image, 40) == 0x464D4520) {
    const auto Left = Field<std::int32_t>(Image, 8), Top = Field<std::int32_t>(Image, 12);
    const auto Right = Field<std::int32_t>(Image, 16), Bottom = Field<std::int32_t>(Image, 20);
    const std::int64_t Width = std::int64_t{Right} - Left + 1, Height = std::int64_t{Bottom} - Top + 1;
    Require(Width >= 0 && Height >= 0 && Width <= INT32_MAX && Height <= INT32_MAX, InvalidMetafile);
    return {static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height)};
  }
  if (Image.size() >= 22 + 18 && Field<std::uint32_t>(Image, 0) == 0x9AC6CDD7) {
    const std::int32_t Inch = Field<std::uint16_t>(Image, 14);
    const std::int32_t Width = Field<std::int16_t>(Image, 10) - Field<std::int16_t>(Image, 6);
    const std::int32_t Height = Field<std::int16_t>(Image, 12) - Field<std::int16_t>(Image, 8);
    Require(Inch > 0 && Width >= 0 && Height >= 0, InvalidMetafile);
    return {Width * 96 / Inch, Height * 96 / Inch};
  }
  const bool Plain = Image.size() >= 18 &&
                     (Field<std::uint16_t>(Image, 0) == 1 || Field<std::uint16_t>(Image, 0) == 2) &&
                     Field<std::uint16_t>(Image, 2) == 9;
  Require(Plain, InvalidMetafile);
  return {0, 0};
}

}  // namespace quillet
