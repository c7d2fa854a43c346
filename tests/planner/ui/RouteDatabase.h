#pragma once
// What the wizard and editor tests share: a data module on a fresh database
// in a temporary folder, whose questions go through the message service (so
// TScriptedMessages answers them as the program's message boxes would), a
// reader of the database, and typing into a timetable grid as a user does.

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "planner/data/DataMod.h"
#include "planner/ui/MessageService.h"

namespace varnak {

class TNewRouteWizard;
class TTimetableGrid;

class TRouteDatabase {
public:
  // An empty database (routestowns only). Fails the test when it cannot.
  TRouteDatabase();

  // Every row of Statement, its columns joined by "|", NULL shown as "~".
  QStringList Rows(const QString& Statement);
  // The names of the user tables, sorted.
  QStringList Tables();

  QTemporaryDir Folder;
  TMessageQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module;
};

// Puts Grid's current cell at (Row, Column), opens its editor with F2,
// replaces the text by Text and ends the edit with Enter, staying on the
// row. A Row one past the last is added first, with Insert.
// REQUIRES: Grid is in an active window.
void TypeIntoCell(TTimetableGrid& Grid, int Row, int Column, const QString& Text);

// Types each town into the wizard's town field followed by Enter, then the
// two names into their fields.
void EnterRoute(TNewRouteWizard& Wizard, const QStringList& Towns, const QString& Route,
                const QString& OtherWay);

// Moves Grid's current cell to another row with the Up or Down key, so that
// the row left is stored.
void LeaveRow(TTimetableGrid& Grid, Qt::Key Key = Qt::Key_Down);

}  // namespace varnak
