#pragma once
// The demo database velmont: a small fictional network (twelve towns, four
// lines in both directions, weekday and weekend runs) kept as SQL in
// velmont.sql and built into the program. The start routine creates it on
// the first run, when the configured database folder does not exist yet.

#include <QString>

namespace varnak {

// Creates the folder Dir (and the folders above it when needed) holding the
// demo database. The database is built in a temporary folder beside Dir and
// renamed to Dir only when complete, so a failure leaves nothing behind.
// REQUIRES: nothing exists at Dir. Raises EDatabaseError naming Dir and the
// problem.
void CreateDemoDatabase(const QString& Dir);

}  // namespace varnak
