#pragma once
// The new-route wizard: a route's towns and names, then the timetables of
// both directions.

#include <QDialog>

namespace varnak {

class TNewRouteWizard : public QDialog {
public:
  TNewRouteWizard();
};

}  // namespace varnak
