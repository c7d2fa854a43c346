/*
 * Turns the bytes of an archive member into rows for a caller's sink by way of libcsv's callbacks.
 * FieldEnd appends each trimmed field to one text buffer and notes where it ends; RowEnd passes
 * the gathered row to EndRow, which takes the first non-blank row as the header and later ones as
 * data, then empties the buffers for reuse. A callback's exception waits in FError, which makes
 * later callbacks return at once, until Read raises it again after the parser has returned.
 */
#include "planner/gtfs/CsvTable.h"

#include <csv.h>

#include <algorithm>
#include <memory>

#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/ImportProgress.h"

namespace varnak {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// How often the reader tells its progress (and may be cancelled).
constexpr std::uint64_t RowsPerReport = 8192;
// Bytes handed to libcsv at a time: a field that libcsv is still
// gathering is checked against the row bound after each piece.
constexpr std::size_t PieceBytes = std::size_t{64} << 10;

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

}  // namespace

TCsvTable::TCsvTable(const QString& Name, const std::vector<TCsvColumn>& Columns, const TRowSink& Sink)
    : FName(Name), FColumns(Columns), FSink(Sink), FPositions(Columns.size(), -1) {}

void TCsvTable::Read(const TFeedArchive& Archive, const QString& Name, const std::vector<TCsvColumn>& Columns,
                     const TRowSink& Sink, TImportProgress* Progress) {
  if (Progress != nullptr) Progress->FileStarted(Name, Archive.Size(Name));
  TCsvTable Table(Name, Columns, Sink);
  csv_parser Parser;
  // With CSV_REPALL_NL libcsv reports the ends of blank lines too, which keeps FLine in step with
  // the file.
  if (csv_init(&Parser, CSV_REPALL_NL) != 0) RaiseFeedError(Name, 0, "cannot start the CSV reader");
  const std::unique_ptr<csv_parser, void (*)(csv_parser*)> Guard(&Parser, csv_free);
  bool First = true;
  std::uint64_t Reported = 0;
  Archive.Read(Name, [&](std::string_view Chunk) {
    if (First && Chunk.starts_with(ByteOrderMark)) Chunk.remove_prefix(ByteOrderMark.size());
    First = false;
    for (std::size_t At = 0; At < Chunk.size(); At += PieceBytes) {
      const std::string_view Piece = Chunk.substr(At, PieceBytes);
      if (csv_parse(&Parser, Piece.data(), Piece.size(), FieldEnd, RowEnd, &Table) != Piece.size() && !Table.FError)
        RaiseFeedError(Name, Table.FLine, QString::fromUtf8(csv_strerror(csv_error(&Parser))));
      if (Table.FError) std::rethrow_exception(Table.FError);
      // libcsv hands over a field only once it is complete, so the bytes it still holds are added
      // here; otherwise an unclosed quote could gather the whole file.
      Table.CheckRowBytes(Parser.entry_pos);
    }
    if (Progress != nullptr && Table.FRows - Reported >= RowsPerReport) {
      Reported = Table.FRows;
      Progress->RowsRead(Reported);
    }
  });
  // Strict at the end only: a field still in quotes is refused, while the
  // stray quotes that feeds hold inside unquoted fields stay text.
  csv_set_opts(&Parser, CSV_REPALL_NL | CSV_STRICT | CSV_STRICT_FINI);
  if (csv_fini(&Parser, FieldEnd, RowEnd, &Table) != 0 && !Table.FError)
    RaiseFeedError(Name, Table.FLine, "a quoted field is not closed");
  if (Table.FError) std::rethrow_exception(Table.FError);
  // A file with no non-blank row has not reached TakeHeader yet; calling it now reports the first
  // required column as missing.
  if (!Table.FHeaderRead) Table.TakeHeader();
  if (Progress != nullptr) Progress->RowsRead(Table.FRows);
}

void TCsvTable::FieldEnd(void* Data, std::size_t Size, void* Self) {
  auto& Table = *static_cast<TCsvTable*>(Self);
  if (Table.FError) return;
  const std::string_view Field(static_cast<const char*>(Data), Data == nullptr ? 0 : Size);
  // The extra byte stands for the separator, so a row of countless empty fields is bounded as
  // well.
  Table.FRowBytes += Field.size() + 1;
  if (Table.FRowBytes > MaxRowBytes) {
    try {
      Table.CheckRowBytes(0);
    } catch (...) {
      Table.FError = std::current_exception();
    }
    return;
  }
  Table.FFieldBreaks += std::count(Field.begin(), Field.end(), '\n');
  Table.FText.append(Trimmed(Field));
  // The fields "a", "" and "bc" leave FText as "abc" and FEnds as 0, 1, 1, 3.
  Table.FEnds.push_back(Table.FText.size());
}

// Exceptions are kept and raised again once libcsv has returned, since they
// must not cross its C frames.
void TCsvTable::RowEnd(int Terminator, void* Self) {
  auto& Table = *static_cast<TCsvTable*>(Self);
  if (Table.FError) return;
  try {
    Table.EndRow(Terminator);
  } catch (...) {
    Table.FError = std::current_exception();
  }
}

void TCsvTable::EndRow(int Terminator) {
  // A row with nothing but empty fields, such as ",,", counts as blank and is skipped like an
  // empty line.
  const bool Blank = FText.empty();
  // A line feed right after a carriage return ends the same line (CRLF);
  // libcsv reports both.
  const bool SameBreak = Blank && Terminator == '\n' && FAfterCarriageReturn;
  FAfterCarriageReturn = Terminator == '\r';
  if (!Blank) {
    if (!FHeaderRead) {
      TakeHeader();
    } else {
      TCsvRow Row;
      Row.Line = FLine;
      Row.FText = &FText;
      Row.FEnds = &FEnds;
      Row.FPositions = &FPositions;
      ++FRows;
      FSink(Row);
    }
  }
  // Counted after the sink has run, so that a row reports the line on which it begins. At the end
  // of the file the terminator is neither break character and adds nothing.
  FLine += FFieldBreaks + ((Terminator == '\n' || Terminator == '\r') && !SameBreak ? 1 : 0);
  FFieldBreaks = 0;
  FRowBytes = 0;
  FText.clear();
  // The leading 0 stays as the start of the next row's first field.
  FEnds.resize(1);
}

void TCsvTable::CheckRowBytes(std::size_t Pending) const {
  if (FRowBytes + Pending > MaxRowBytes)
    RaiseFeedError(FName, FLine, "the row is longer than " + QString::number(MaxRowBytes) + " bytes");
}

void TCsvTable::TakeHeader() {
  FHeaderRead = true;
  for (std::size_t Field = 0; Field + 1 < FEnds.size(); ++Field) {
    const std::string_view Name = std::string_view(FText).substr(FEnds[Field], FEnds[Field + 1] - FEnds[Field]);
    // When a header name occurs twice, its first field is the one used.
    for (std::size_t Column = 0; Column < FColumns.size(); ++Column)
      if (FPositions[Column] < 0 && Name == FColumns[Column].Name) FPositions[Column] = static_cast<int>(Field);
  }
  for (std::size_t Column = 0; Column < FColumns.size(); ++Column)
    if (FColumns[Column].Required && FPositions[Column] < 0)
      RaiseFeedError(FName, 1, QString("missing column ") + FColumns[Column].Name);
}

}  // namespace varnak
