#include "planner/ui/EditRoute.h"

namespace varnak {

TPagesDlg::TPagesDlg() {
  setWindowTitle(QStringLiteral("Tabbed Notebook Dialog"));
  resize(583, 438);
}

}  // namespace varnak
