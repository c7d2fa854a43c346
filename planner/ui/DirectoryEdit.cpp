/*
 * Holds the folder only as the text of Edit, so typing, SetText and the browse button all change
 * the same value, and Text returns it without testing that the folder exists.
 */
#include "planner/ui/DirectoryEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "planner/ui/Application.h"

namespace varnak {

TDirectoryEdit::TDirectoryEdit(QWidget* Parent) : QWidget(Parent) {
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(2);
  Edit = new QLineEdit(this);
  BrowseButton = new QToolButton(this);
  BrowseButton->setText(QStringLiteral("..."));
  BrowseButton->setToolTip(QStringLiteral("Browse"));
  Layout->addWidget(Edit, 1);
  Layout->addWidget(BrowseButton);
  // Focus given to the whole widget goes to the text field.
  setFocusProxy(Edit);
  ConnectHandler(BrowseButton, &QToolButton::clicked, this, &TDirectoryEdit::BrowseButtonClick);
}

QString TDirectoryEdit::Text() const { return Edit->text(); }
void TDirectoryEdit::SetText(const QString& Text) { Edit->setText(Text); }

void TDirectoryEdit::BrowseButtonClick() {
  QFileDialog::Options Options = QFileDialog::ShowDirsOnly;
  // ReadOnly takes away the chooser's means of creating a folder.
  if (!FAllowCreate) Options |= QFileDialog::ReadOnly;
  const QString Chosen = QFileDialog::getExistingDirectory(this, QString(), Edit->text(), Options);
  // A cancelled chooser returns an empty string, and the old text then stays.
  if (!Chosen.isEmpty()) Edit->setText(Chosen);
}

}  // namespace varnak
