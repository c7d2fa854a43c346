#pragma once
// A folder field: a text field with a browse button that opens the system's
// folder chooser; a chosen folder replaces the text.

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace varnak {

class TDirectoryEdit : public QWidget {
public:
  explicit TDirectoryEdit(QWidget* Parent = nullptr);

  QString Text() const;
  void SetText(const QString& Text);
  // Whether the chooser may create a new folder (off at creation).
  void SetAllowCreate(bool Allow) { FAllowCreate = Allow; }
  bool GetAllowCreate() const noexcept { return FAllowCreate; }

  QLineEdit* Edit;
  QToolButton* BrowseButton;

private:
  void BrowseButtonClick();

  bool FAllowCreate = false;
};

}  // namespace varnak
