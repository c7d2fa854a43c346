#pragma once
// The legs of a connection as texts, copied out of the data module's legs so
// that they outlive the next query, and their JSON form, which the command
// line prints and the query server answers:
//
//   {"legs":[{"vehicle":..,"from":..,"departure":"HH.MM","to":..,"arrival":"HH.MM"}]}
//
// with the keys in that order.

#include <QString>
#include <string>
#include <vector>

#include "planner/graph/ObjGraph.h"

namespace varnak {

struct TLegRow {
  std::string Vehicle, From, Departure, To, Arrival;
  bool operator==(const TLegRow&) const = default;
};

// One row per leg of Legs (TRouteEdge legs as GetConnectionList gives them),
// in their order.
std::vector<TLegRow> LegRows(TEdgeList& Legs);

// Rows in the JSON form above, on one line without a line break.
QString LegsJson(const std::vector<TLegRow>& Rows);

// Text as a JSON string, quotes and escapes included.
QString JsonString(const QString& Text);

}  // namespace varnak
