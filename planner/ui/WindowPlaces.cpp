/*
 * Computes window positions and keeps them in the settings file. BesidePosition and InsideArea
 * only work out a top-left corner, while CentreOnAnchorScreen and KeepOnScreen move the window
 * themselves. QRect::right() and bottom() give the last pixel inside, hence the added 1 wherever
 * an edge is meant.
 */
#include "planner/ui/WindowPlaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "planner/data/Settings.h"

namespace varnak {
namespace {

const QString PlacesSection = QStringLiteral("Windows");

// The part of a frame that must stay on a screen: the title bar's height
// across its width.
constexpr int TitleBarHeight = 24;

}  // namespace

QRect AnchorScreenArea(const QWidget* Anchor) {
  const QScreen* Screen = Anchor != nullptr ? Anchor->screen() : QGuiApplication::primaryScreen();
  return Screen != nullptr ? Screen->availableGeometry() : QRect();
}

// With an area of 1920 x 1040 at (0, 0) and an anchor 800 wide at (100, 50), a frame of 700 x 500
// goes to (900, 50). One 1100 wide fits neither right (2000 > 1920) nor left (-1000 < 0) and ends
// at x = 820.
QPoint BesidePosition(const QRect& AnchorFrame, const QSize& Frame, const QRect& Area) {
  const int Top = std::max(Area.top(), std::min(AnchorFrame.top(), Area.bottom() + 1 - Frame.height()));
  if (AnchorFrame.right() + 1 + Frame.width() <= Area.right() + 1) return {AnchorFrame.right() + 1, Top};
  if (AnchorFrame.left() - Frame.width() >= Area.left()) return {AnchorFrame.left() - Frame.width(), Top};
  return {std::max(Area.left(), Area.right() + 1 - Frame.width()), Top};
}

// The maximum is taken last, so the left and top edges win when the frame is too large. A 400 x
// 300 frame at (1900, -20) in a 1920 x 1040 area moves to (1520, 0).
QPoint InsideArea(const QRect& Frame, const QRect& Area) {
  const int X = std::max(Area.left(), std::min(Frame.left(), Area.right() + 1 - Frame.width()));
  const int Y = std::max(Area.top(), std::min(Frame.top(), Area.bottom() + 1 - Frame.height()));
  return {X, Y};
}

void CentreOnAnchorScreen(QWidget& Window, const QWidget* Anchor) {
  const QRect Area = AnchorScreenArea(Anchor);
  const QSize Outer = Window.frameGeometry().size();
  Window.move(std::max(Area.left(), Area.left() + (Area.width() - Outer.width()) / 2),
              std::max(Area.top(), Area.top() + (Area.height() - Outer.height()) / 2));
}

void KeepOnScreen(QWidget& Window, const QWidget* Anchor) {
  const QRect Frame = Window.frameGeometry();
  const QRect TitleBar(Frame.topLeft(), QSize(Frame.width(), TitleBarHeight));
  // A single pixel of the strip on some screen is enough to leave the window where it is.
  for (const QScreen* Screen : QGuiApplication::screens())
    if (Screen->availableGeometry().intersects(TitleBar)) return;
  Window.move(InsideArea(Frame, AnchorScreenArea(Anchor)));
}

std::optional<QRect> ReadWindowPlace(const TSettingsFile& Settings, const QString& Key) {
  const QStringList Parts = Settings.ReadString(PlacesSection, Key, QString()).split(u',');
  if (Parts.size() != 4) return std::nullopt;
  int Numbers[4];
  for (int Index = 0; Index < 4; ++Index) {
    bool Ok = false;
    Numbers[Index] = Parts[Index].trimmed().toInt(&Ok);
    if (!Ok) return std::nullopt;
  }
  if (Numbers[2] <= 0 || Numbers[3] <= 0) return std::nullopt;
  return QRect(Numbers[0], Numbers[1], Numbers[2], Numbers[3]);
}

void WriteWindowPlace(TSettingsFile& Settings, const QString& Key, const QWidget& Window) {
  // The frame's corner and the inner size are what QWidget's move() and resize() take, so
  // restoring with them does not shift the window by its borders.
  const QPoint Corner = Window.frameGeometry().topLeft();
  Settings.WriteString(PlacesSection, Key,
                       QStringLiteral("%1,%2,%3,%4").arg(Corner.x()).arg(Corner.y()).arg(Window.width()).arg(
                           Window.height()));
}

}  // namespace varnak
