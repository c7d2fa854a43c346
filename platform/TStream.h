#pragma once
// The platform's seekable byte streams: a size, a position, block reads and
// writes and seeking. TMemoryStream and TFileStream are the two kinds.
//
// Positions and sizes are 64-bit byte counts from the beginning. Reading
// past the end reads fewer bytes (Read) or raises (ReadBuffer); writing past
// the end makes the stream longer.

#include <cstdint>

#include "platform/TObject.h"

namespace quillet {

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  QUILLET_CLASS(TStream, TObject)

public:
  // Reads up to Count bytes at the position into Buffer and moves the
  // position past them; returns how many were read (0 at the end).
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  // Writes up to Count bytes at the position and moves past them; returns
  // how many the stream accepted.
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  // Moves the position and returns the new one. Raises EStreamError when the
  // result would be negative.
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
  // Cuts or extends the stream (with zero bytes); a position beyond the new
  // size moves to the new end.
  virtual void SetSize(std::int64_t NewSize) = 0;
  virtual std::int64_t GetSize();

  std::int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t Position) { Seek(Position, soBeginning); }

  // Exactly Count bytes, or EReadError "Stream read error" (the bytes that
  // were there have been consumed).
  void ReadBuffer(void* Buffer, std::int64_t Count);
  // Exactly Count bytes, or EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, std::int64_t Count);
  // Copies Count bytes from Source's position (the whole of Source from its
  // beginning when Count is 0); returns the number copied. Raises as
  // ReadBuffer and WriteBuffer do.
  std::int64_t CopyFrom(TStream& Source, std::int64_t Count);
};

[[noreturn]] void RaiseStreamReadError();
[[noreturn]] void RaiseStreamWriteError();

}  // namespace quillet
