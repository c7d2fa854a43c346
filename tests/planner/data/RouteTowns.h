#pragma once
// The routes as routestowns lists them, and the stretches of a route that
// its edges travel.

#include <QString>
#include <QStringList>

namespace varnak {

struct TRouteTowns {
  QString Route;
  // Column names of the route's towns in inorder order.
  QStringList Towns;
};

// The stretch of route Routes[Route] from its town at position Stop to the
// one at ToStop (Stop + 1, or later for an express edge).
struct TEdgeStops {
  int Route;
  int Stop;
  int ToStop;
};

}  // namespace varnak
