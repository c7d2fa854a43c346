#pragma once
// Where the program's windows appear, and the places that the settings file
// keeps for them between runs.
//
// Every window appears on the screen that shows the main window (its
// anchor); a window opened beside the anchor goes right of it, or left of
// it when there is no room on the right. A place kept from an earlier run
// that no screen shows any more is moved onto the anchor's screen.
//
// Settings: section "Windows", one key per window named after it
// ("MainForm", "SearchForm", ...), value "x,y,width,height": the frame's
// top-left corner and the size inside the frame.

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace varnak {

class TSettingsFile;

// The free area of the screen that shows Anchor; of the primary screen when
// Anchor is null.
QRect AnchorScreenArea(const QWidget* Anchor);
// The top-left corner for a frame of size Frame beside AnchorFrame inside
// Area: right of it, top edges level, else left of it, else as far right as
// Area allows; never above or left of Area.
QPoint BesidePosition(const QRect& AnchorFrame, const QSize& Frame, const QRect& Area);
// The top-left corner that moves Frame into Area, as little as needed; a
// frame larger than Area keeps Area's top-left corner.
QPoint InsideArea(const QRect& Frame, const QRect& Area);
// Moves Window's frame to the middle of the free area of Anchor's screen,
// but never above or left of it, so the title bar stays reachable.
void CentreOnAnchorScreen(QWidget& Window, const QWidget* Anchor);
// Moves Window onto Anchor's screen when no screen shows its title bar.
void KeepOnScreen(QWidget& Window, const QWidget* Anchor);

// The place kept under Key; none when the settings hold none or a value
// that is not four whole numbers with a positive size.
std::optional<QRect> ReadWindowPlace(const TSettingsFile& Settings, const QString& Key);
// Keeps Window's frame position and inner size under Key.
void WriteWindowPlace(TSettingsFile& Settings, const QString& Key, const QWidget& Window);

}  // namespace varnak
