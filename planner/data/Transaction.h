#pragma once
// A transaction that rolls back unless it is committed, so that an operation
// that fails half-way leaves the database as it was.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace varnak {

class TTransaction {
public:
  // Begins a transaction on Database, which must outlive the guard. Raises
  // EDatabaseError naming What when the engine refuses.
  TTransaction(QSqlDatabase& Database, const QString& What);
  // Rolls back when Commit has not run.
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  // Raises EDatabaseError naming What when the engine refuses; the
  // destructor then rolls back.
  void Commit();

private:
  QSqlDatabase& FDatabase;
  QString FWhat;
  bool FDone = false;
};

// Runs Statement on Database with Values bound in order. Raises
// EDatabaseError naming What on failure.
void ExecStatement(QSqlDatabase& Database, const QString& What, const QString& Statement,
                   const QVariantList& Values = {});

}  // namespace varnak
