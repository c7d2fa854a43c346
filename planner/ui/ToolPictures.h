#pragma once
// The pictures of the main window's six tool buttons, drawn at run time so
// that they need no image files. The disabled state is derived by Qt from
// the normal one.

#include <QIcon>

namespace varnak {

enum class TToolPicture { NewDatabase, OpenDatabase, NewTimetable, EditTimetable, SearchRoute, Exit };

// REQUIRES: a QGuiApplication exists (pixmaps need one).
QIcon ToolPicture(TToolPicture Picture);

}  // namespace varnak
