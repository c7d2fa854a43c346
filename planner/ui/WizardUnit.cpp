#include "planner/ui/WizardUnit.h"

namespace varnak {

TNewRouteWizard::TNewRouteWizard() {
  setWindowTitle(QStringLiteral("Insert New Route"));
  resize(800, 527);
}

}  // namespace varnak
