/*
 * Builds the message texts for faults in a feed and throws them as EFeedError.
 */
#include "planner/gtfs/FeedErrors.h"

namespace varnak {

QString FeedPlace(const QString& File, qint64 Line, const QString& What) {
  return Line > 0 ? File + ':' + QString::number(Line) + ": " + What : File + ": " + What;
}

QString QuotedField(std::string_view Field) {
  if (Field.size() <= QuotedFieldBytes) return '\'' + QString::fromUtf8(Field.data(), qsizetype(Field.size())) + '\'';
  // Field[Cut] is the first byte left out. If a two-byte character fills bytes 39 and 40, Cut
  // steps back from 40 to 39 and drops it whole.
  std::size_t Cut = QuotedFieldBytes;
  while (Cut > 0 && (static_cast<unsigned char>(Field[Cut]) & 0xC0) == 0x80) --Cut;
  return '\'' + QString::fromUtf8(Field.data(), qsizetype(Cut)) + "...'";
}

void RaiseFeedError(const QString& File, qint64 Line, const QString& What) {
  throw EFeedError(FeedPlace(File, Line, What).toStdString());
}

}  // namespace varnak
