#pragma once
// The errors of reading a GTFS feed. A bad feed is refused before anything is
// written, with a message "file:line: what is wrong" (the line of the file
// inside the feed, counted from 1 at the header; "file: what is wrong" when
// the fault belongs to the whole file, such as a missing file).

#include <QString>
#include <string_view>

#include "platform/Exception.h"

namespace varnak {

using quillet::Exception;

// The feed cannot be imported: a missing file or column, a malformed value,
// a reference to an unknown route, service or stop, a damaged or oversized
// archive.
QUILLET_EXCEPTION(EFeedError, Exception)
// The user cancelled the import; nothing was written.
QUILLET_EXCEPTION(EImportCancelled, Exception)

// Raises EFeedError "File:Line: What" ("File: What" for Line 0).
[[noreturn]] void RaiseFeedError(const QString& File, qint64 Line, const QString& What);

// "File:Line: What" ("File: What" for Line 0), the form of every message
// about a place in the feed.
QString FeedPlace(const QString& File, qint64 Line, const QString& What);

// Bytes of a field that a message quotes.
inline constexpr std::size_t QuotedFieldBytes = 40;
// Field in single quotes, as messages show it: at most its first
// QuotedFieldBytes bytes (cut where a UTF-8 character begins), followed by
// "..." when it is longer, so a huge field never makes a huge message.
QString QuotedField(std::string_view Field);

}  // namespace varnak
