/*
 * Draws tool button icons with QPainter on a small transparent pixmap. ToolPicture calls one or
 * two of the helpers for a picture; where there are two, the second paints its mark over the
 * first. The helpers share one painter, and each sets the pen and brush it needs.
 */
#include "planner/ui/ToolPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace varnak {
namespace {

// The coordinates in the helpers are written for a canvas of 32 units, so another value would crop
// the pictures or leave a margin, not scale them.
constexpr int Size = 32;
const QColor Ink(40, 40, 40);
const QColor Database(70, 120, 190);
const QColor Sheet(250, 250, 240);
const QColor Accent(40, 150, 60);

// A database drum: a cylinder seen slightly from above.
void DrawDrum(QPainter& P) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Database);
  const QRectF Body(4, 6, 18, 20);
  QPainterPath Side;
  Side.moveTo(Body.left(), Body.top() + 3);
  Side.lineTo(Body.left(), Body.bottom() - 3);
  // Starts at the left end of the lower ellipse, (4, 23), and sweeps counter-clockwise through its
  // lowest point at y = 26 to (22, 23), so that it joins both sides.
  Side.arcTo(QRectF(Body.left(), Body.bottom() - 6, Body.width(), 6), 180, 180);
  Side.lineTo(Body.right(), Body.top() + 3);
  P.drawPath(Side);
  P.setBrush(Database.lighter(140));
  // Drawn after the body: the ellipse is centred at y = 9, where both sides end, and covers the
  // open top.
  P.drawEllipse(QRectF(Body.left(), Body.top(), Body.width(), 6));
}

// A timetable sheet: a page ruled into cells.
void DrawSheet(QPainter& P) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Sheet);
  P.drawRect(QRectF(3, 4, 20, 24));
  P.setPen(QPen(Ink.lighter(250), 1));
  for (int Y = 10; Y < 28; Y += 5) P.drawLine(QPointF(4, Y), QPointF(22, Y));
  P.drawLine(QPointF(10, 5), QPointF(10, 27));
}

void DrawPlus(QPainter& P) {
  P.setPen(QPen(Accent, 3.5, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(QPointF(25, 17), QPointF(25, 29));
  P.drawLine(QPointF(19, 23), QPointF(31, 23));
}

void DrawPencil(QPainter& P) {
  P.setPen(QPen(Ink, 1));
  P.setBrush(QColor(230, 170, 40));
  P.drawPolygon(
      QPolygonF({QPointF(29, 12), QPointF(32, 15), QPointF(19, 28), QPointF(15, 29), QPointF(16, 25)}));
}

void DrawFolderArrow(QPainter& P) {
  P.setPen(QPen(Ink, 1));
  P.setBrush(QColor(235, 190, 80));
  P.drawPolygon(QPolygonF({QPointF(14, 18), QPointF(19, 18), QPointF(21, 20), QPointF(31, 20),
                           QPointF(31, 30), QPointF(14, 30)}));
}

void DrawMagnifier(QPainter& P) {
  P.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
  // The handle starts about 8.49 units from the lens centre, on the rim of radius 8.5, and goes
  // first so that the lens covers its end.
  P.drawLine(QPointF(19, 19), QPointF(28, 28));
  P.setPen(QPen(Ink, 2.5));
  P.setBrush(QColor(200, 225, 250));
  P.drawEllipse(QPointF(13, 13), 8.5, 8.5);
  // The route seen through the glass: two stops joined by a line.
  P.setPen(QPen(Database, 2));
  P.drawLine(QPointF(9, 15), QPointF(17, 11));
  P.setBrush(Database);
  P.drawEllipse(QPointF(9, 15), 1.8, 1.8);
  P.drawEllipse(QPointF(17, 11), 1.8, 1.8);
}

void DrawExit(QPainter& P) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(QColor(150, 100, 60));
  P.drawRect(QRectF(5, 3, 14, 26));
  P.setBrush(Ink);
  P.drawEllipse(QPointF(16, 17), 1.3, 1.3);
  P.setPen(QPen(QColor(190, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.drawLine(QPointF(21, 16), QPointF(30, 16));
  P.drawPolyline(QPolygonF({QPointF(26, 11), QPointF(30, 16), QPointF(26, 21)}));
}

}  // namespace

QIcon ToolPicture(TToolPicture Picture) {
  QPixmap Pixmap(Size, Size);
  // A new pixmap holds undefined pixels, and it must be filled before a painter starts on it.
  Pixmap.fill(Qt::transparent);
  QPainter P(&Pixmap);
  P.setRenderHint(QPainter::Antialiasing);
  switch (Picture) {
    case TToolPicture::NewDatabase:
      DrawDrum(P), DrawPlus(P);
      break;
    case TToolPicture::OpenDatabase:
      DrawDrum(P), DrawFolderArrow(P);
      break;
    case TToolPicture::NewTimetable:
      DrawSheet(P), DrawPlus(P);
      break;
    case TToolPicture::EditTimetable:
      DrawSheet(P), DrawPencil(P);
      break;
    case TToolPicture::SearchRoute:
      DrawMagnifier(P);
      break;
    case TToolPicture::Exit:
      DrawExit(P);
      break;
  }
  P.end();
  return QIcon(Pixmap);
}

}  // namespace varnak
