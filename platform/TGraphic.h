#pragma once
// The platform's pictures: TGraphic and its three kinds. Each holds the
// image of its file format unchanged, checks the image's header when it is
// loaded and reports the picture's width and height from it.
//
// Two forms are read and written:
// - the file form (LoadFromStream/SaveToStream, LoadFromFile/SaveToFile):
//   the rest of the stream is the image;
// - the data form (ReadData/WriteData), the form that object streams store:
//     TBitmap    4-byte length of the image, then the bitmap file image
//     TIcon      the icon file image, the rest of the stream
//     TMetafile  4-byte length counting itself, then the metafile image
//                (enhanced, placeable or plain Windows metafile)
// An empty picture has an empty image (a bitmap's data form is then the
// length 0, a metafile's the length 4).
//
// Loading raises EInvalidGraphic ("Bitmap image is not valid", "Icon image
// is not valid", "Metafile is not valid") and leaves the picture as it was;
// stream errors pass on the same way.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/TStream.h"

namespace quillet {

QUILLET_EXCEPTION(EInvalidGraphic, Exception)

class TGraphic : public TObject {
  QUILLET_CLASS(TGraphic, TObject)

public:
  std::int32_t GetWidth() const noexcept { return FWidth; }
  std::int32_t GetHeight() const noexcept { return FHeight; }
  bool GetEmpty() const noexcept { return FImage.empty(); }
  const std::vector<std::uint8_t>& GetImage() const noexcept { return FImage; }

  // Reads the rest of Stream as the image.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  virtual void ReadData(TStream& Stream) = 0;
  virtual void WriteData(TStream& Stream) const = 0;

protected:
  TGraphic() = default;
  // Checks Image and installs it with its size; raises EInvalidGraphic.
  void SetImage(std::vector<std::uint8_t> Image);
  // Width and height from a valid image; raises EInvalidGraphic otherwise.
  struct TSize {
    std::int32_t Width, Height;
  };
  virtual TSize CheckImage(const std::vector<std::uint8_t>& Image) const = 0;
  // The image behind a 4-byte length; Counted bytes of the length are not
  // part of the image (4 for a metafile, 0 for a bitmap).
  void ReadLengthPrefixed(TStream& Stream, std::int64_t Counted);
  void WriteLengthPrefixed(TStream& Stream, std::int64_t Counted) const;

private:
  std::vector<std::uint8_t> FImage;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
};

class TBitmap : public TGraphic {
  QUILLET_CLASS(TBitmap, TGraphic)

public:
  TBitmap() = default;
  void ReadData(TStream& Stream) override { ReadLengthPrefixed(Stream, 0); }
  void WriteData(TStream& Stream) const override { WriteLengthPrefixed(Stream, 0); }

protected:
  TSize CheckImage(const std::vector<std::uint8_t>& Image) const override;
};

class TIcon : public TGraphic {
  QUILLET_CLASS(TIcon, TGraphic)

public:
  TIcon() = default;
  void ReadData(TStream& Stream) override { LoadFromStream(Stream); }
  void WriteData(TStream& Stream) const override { SaveToStream(Stream); }

protected:
  TSize CheckImage(const std::vector<std::uint8_t>& Image) const override;
};

class TMetafile : public TGraphic {
  QUILLET_CLASS(TMetafile, TGraphic)

public:
  TMetafile() = default;
  void ReadData(TStream& Stream) override { ReadLengthPrefixed(Stream, 4); }
  void WriteData(TStream& Stream) const override { WriteLengthPrefixed(Stream, 4); }

protected:
  TSize CheckImage(const std::vector<std::uint8_t>& Image) const override;
};

}  // namespace quillet
