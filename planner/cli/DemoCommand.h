#pragma once
// The demo command of varnak-cli:
//
//   varnak-cli demo DIR
//
// Creates the demo database velmont (see planner/data/DemoDatabase.h) in
// the folder DIR, which must not exist yet; no window is needed. Exit
// status 0 when created; 2 when DIR exists or cannot be made, and nothing
// is left behind then.

#include <QCommandLineParser>
#include <QTextStream>

namespace varnak {

// Runs the demo command that Parser holds (its positional arguments are
// "demo" and DIR). Raises EDatabaseError naming DIR and the problem, or
// EDatabaseError with the usage when DIR is missing or more is given.
int DemoCommand(const QCommandLineParser& Parser, QTextStream& Out);

}  // namespace varnak
