/*
 * Puts file, line and fault into one text, so that thrown errors and collected warnings name a
 * place alike.
 */
#include "planner/gtfs/FeedErrors.h"

namespace varnak {

QString FeedPlace(const QString& File, qint64 Line, const QString& What) {
  return Line > 0 ? File + ':' + QString::number(Line) + ": " + What : File + ": " + What;
}

void RaiseFeedError(const QString& File, qint64 Line, const QString& What) {
  throw EFeedError(FeedPlace(File, Line, What).toStdString());
}

}  // namespace varnak
