/*
 * Turns the sorted rows of routestowns into one town list per route and cuts the lists into edges,
 * which refer to a route by its position, so the list must keep its order while the edges are in
 * use.
 */
#include "planner/data/RouteTowns.h"

#include <QSqlError>
#include <QSqlQuery>

#include "planner/data/DataErrors.h"
#include "planner/data/Schema.h"

namespace varnak {

std::vector<TRouteTowns> ReadRouteTowns(QSqlDatabase& Database) {
  QSqlQuery Query(Database);
  Query.setForwardOnly(true);
  if (!Query.exec(CreateEdgesQueryText)) RaiseDatabaseError("Reading the routes", Query.lastError());
  std::vector<TRouteTowns> Routes;
  while (Query.next()) {
    const QString Route = Query.value(0).toString();
    // Rows come sorted by route, so a changed name starts a new entry: A, A, B gives two.
    if (Routes.empty() || Routes.back().Route != Route) Routes.push_back({Route, {}});
    Routes.back().Towns << Query.value(1).toString();
  }
  // next() returns false at the end and on an error alike.
  if (Query.lastError().isValid()) RaiseDatabaseError("Reading the routes", Query.lastError());
  return Routes;
}

std::vector<TEdgeStops> RouteEdges(const std::vector<TRouteTowns>& Routes) {
  std::vector<TEdgeStops> Edges;
  for (std::size_t Route = 0; Route < Routes.size(); ++Route)
    for (qsizetype Stop = 0; Stop + 1 < Routes[Route].Towns.size(); ++Stop)
      Edges.push_back({static_cast<int>(Route), static_cast<int>(Stop)});
  return Edges;
}

}  // namespace varnak
