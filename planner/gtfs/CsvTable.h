#pragma once
// One CSV file of a feed read row by row (RFC 4180 through libcsv): the
// header names the columns, in any order, with extra columns ignored; a
// UTF-8 byte-order mark, CRLF or LF line ends, quoted fields holding commas,
// quotes or line breaks, and blank lines are accepted. Blanks (spaces and
// tabs) around a field are dropped, inside quotes too: no GTFS value begins
// or ends with one, and feeds that hold "RASA " beside "RASA" mean one name.
//
// A row may take at most MaxRowBytes bytes, its separators included, so the
// memory that reading takes stays that of one bounded row; a quoted field
// must be closed before the file ends (libcsv would take the rest of the
// file as its text).

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/gtfs/FeedArchive.h"

namespace varnak {

class TImportProgress;

inline constexpr std::size_t MaxRowBytes = std::size_t{1} << 20;

// A column that a reader asks for.
struct TCsvColumn {
  const char* Name;
  bool Required = false;
};

// One data row: the fields of the asked columns, by their position in the
// list of asked columns. Valid during the row's call only.
class TCsvRow {
public:
  // The field of asked column Column; empty when the file lacks the column
  // or the row is shorter.
  std::string_view Field(std::size_t Column) const noexcept {
    const int Position = (*FPositions)[Column];
    if (Position < 0 || static_cast<std::size_t>(Position) + 1 >= FEnds->size()) return {};
    const std::size_t Begin = (*FEnds)[static_cast<std::size_t>(Position)];
    return std::string_view(*FText).substr(Begin, (*FEnds)[static_cast<std::size_t>(Position) + 1] - Begin);
  }
  // Whether the file has asked column Column.
  bool HasColumn(std::size_t Column) const noexcept { return (*FPositions)[Column] >= 0; }
  // The line on which the row begins, counted from 1 at the header.
  qint64 Line = 0;

private:
  friend class TCsvTable;
  const std::string* FText = nullptr;
  const std::vector<std::size_t>* FEnds = nullptr;  // field k is [Ends[k], Ends[k+1])
  const std::vector<int>* FPositions = nullptr;     // asked column -> field, or -1
};

class TCsvTable {
public:
  using TRowSink = std::function<void(const TCsvRow& Row)>;

  // Reads file Name of Archive and calls Sink for every data row in file
  // order. Progress (may be null) hears of the file and the rows read and
  // may cancel. Raises EFeedError "Name:1: missing column X" when a required
  // column is absent (an empty file lacks them all), "Name:line: the row is
  // longer than N bytes", "Name:line: a quoted field is not closed" (line:
  // where the row begins), the archive's errors, and Sink's and Progress's
  // exceptions.
  static void Read(const TFeedArchive& Archive, const QString& Name, const std::vector<TCsvColumn>& Columns,
                   const TRowSink& Sink, TImportProgress* Progress);

private:
  TCsvTable(const QString& Name, const std::vector<TCsvColumn>& Columns, const TRowSink& Sink);
  static void FieldEnd(void* Data, std::size_t Size, void* Self);
  static void RowEnd(int Terminator, void* Self);
  void EndRow(int Terminator);
  void TakeHeader();
  // Raises when the row read so far, with Pending bytes more, is too long.
  void CheckRowBytes(std::size_t Pending) const;

  QString FName;
  const std::vector<TCsvColumn>& FColumns;
  const TRowSink& FSink;
  std::string FText;
  std::vector<std::size_t> FEnds{0};
  std::vector<int> FPositions;
  bool FHeaderRead = false;
  bool FAfterCarriageReturn = false;
  qint64 FLine = 1;
  qint64 FFieldBreaks = 0;
  std::size_t FRowBytes = 0;  // of the row's fields so far, a separator each
  std::uint64_t FRows = 0;
  std::exception_ptr FError;
};

}  // namespace varnak
