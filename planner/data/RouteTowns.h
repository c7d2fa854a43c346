#pragma once
// The routes as routestowns lists them, and the route edges they give: one
// edge for each pair of consecutive towns of a route, in the route's
// direction.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace varnak {

struct TRouteTowns {
  QString Route;
  // Column names of the route's towns in inorder order.
  QStringList Towns;
};

// The stretch of route Routes[Route] from its town at position Stop to the
// one at Stop + 1.
struct TEdgeStops {
  int Route;
  int Stop;
};

// The routes of routestowns, read by the statement CreateEdgesQueryText
// (ordered by route, then inorder), in that order. Raises EDatabaseError
// when it fails.
std::vector<TRouteTowns> ReadRouteTowns(QSqlDatabase& Database);

// Every edge of Routes, route by route and along each route.
std::vector<TEdgeStops> RouteEdges(const std::vector<TRouteTowns>& Routes);

}  // namespace varnak
