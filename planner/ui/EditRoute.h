#pragma once
// The route table editor: the timetable of one route at a time in a grid.

#include <QDialog>

namespace varnak {

class TPagesDlg : public QDialog {
public:
  TPagesDlg();
};

}  // namespace varnak
