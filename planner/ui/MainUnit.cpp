/*
 * Builds the main window and routes its commands to the program's other windows. Each tool button
 * shares the handler of a menu entry, so both ways do the same thing. Most handlers show a window
 * held by FProgram; the feed import instead asks ChooseFeed for a path and hands it to
 * ImportFeedDlg. Exit and the title bar both end in closeEvent, which settles open work before it
 * stops the event loop. The constructor builds the menu, buttons and status line first, because
 * the fixed size is computed from them.
 */
#include "planner/ui/MainUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "planner/ui/Application.h"
#include "planner/data/DataMod.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/ImportFeed.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/Program.h"
#include "planner/ui/Search.h"
#include "planner/ui/Shell.h"
#include "planner/ui/ToolPictures.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {
namespace {

constexpr int SpeedButtonSize = 41;

QString FeedFromFileDialog(QWidget* Parent) {
  // A cancelled dialog gives an empty string, which passes through unchanged and means no feed.
  // Choosing /feeds/city/stops.txt gives /feeds/city.
  const QString File = QFileDialog::getOpenFileName(Parent, QStringLiteral("Import GTFS Feed"), QString(),
                                                    QStringLiteral("GTFS feeds (*.zip *.txt);;All files (*)"));
  // A .txt file stands for the folder of the feed's files.
  return File.endsWith(".txt", Qt::CaseInsensitive) ? QFileInfo(File).absolutePath() : File;
}

}  // namespace

// CustomizeWindowHint drops the default title-bar controls, so only the title and the close button
// named here are asked for.
TMainForm::TMainForm(TProgram& Program)
    : QMainWindow(nullptr,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ImportFeedDlg(new TImportFeedDlg(this)), ChooseFeed(FeedFromFileDialog), FProgram(Program) {
  setWindowTitle(QStringLiteral("Varnak"));
  CreateMenu();
  CreateSpeedButtons();
  CreateStatusLine();
  const QSize Designed = sizeHint();
  setFixedSize(std::max(Designed.width(), TitleWidth()), Designed.height());
}

void TMainForm::CreateStatusLine() {
  // With a fixed window size a size grip would have nothing to do.
  statusBar()->setSizeGripEnabled(false);
  DatabaseDirLabel = new QLabel(statusBar());
  DatabaseDirLabel->setMinimumWidth(0);
  statusBar()->addWidget(DatabaseDirLabel, 1);
}

// A caption 80 pixels wide with a bar of 24 needs 80 + 6 * 24 = 224 pixels. The font's height is
// used instead when the style reports a lower bar than that.
int TMainForm::TitleWidth() const {
  const QFontMetrics Metrics(TitleFont());
  const int Bar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), Metrics.height());
  // Window managers centre the caption and keep the icon and up to three
  // buttons, about a title bar's height each, beside it: room for three on
  // either side.
  return Metrics.horizontalAdvance(windowTitle()) + 6 * Bar;
}

QFont TitleFont() {
  // Title bars draw their caption in bold, often a size larger.
  QFont Font = QApplication::font("QMdiSubWindowTitleBar");
  Font.setBold(true);
  Font.setPointSizeF(Font.pointSizeF() * 1.25);
  return Font;
}

// The room comes from the window's width, which the constructor has fixed, so the text is elided
// once here and no resize needs to redo it. A window 300 pixels wide leaves 288 for the path.
void TMainForm::ShowDatabaseDir(const QString& Dir) {
  const QString Native = QDir::toNativeSeparators(Dir);
  // The status line keeps a few pixels of margin on either side.
  const int Room = std::max(0, width() - 12);
  DatabaseDirLabel->setText(DatabaseDirLabel->fontMetrics().elidedText(Native, Qt::ElideLeft, Room));
  DatabaseDirLabel->setToolTip(Native);
  statusBar()->setToolTip(Native);
}

void TMainForm::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  // Clearing the flag raises another state change, but that one no longer carries it, so the
  // handler does not loop. Other states, such as minimised, are kept.
  if (Event->type() == QEvent::WindowStateChange && windowState().testFlag(Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TMainForm::CreateMenu() {
  using THandler = void (TMainForm::*)();
  auto AddEntry = [this](QMenu* Menu, const QString& Caption, THandler Handler) {
    QAction* Entry = Menu->addAction(Caption);
    ConnectHandler(Entry, &QAction::triggered, this, Handler);
    return Entry;
  };
  QMenu* FileMenuItem = menuBar()->addMenu(QStringLiteral("&File"));
  NewDatabaseMenuItem =
      AddEntry(FileMenuItem, QStringLiteral("&New Database"), &TMainForm::NewDatabaseMenuItemClick);
  OpenDatabaseMenuItem =
      AddEntry(FileMenuItem, QStringLiteral("Open &Database"), &TMainForm::OpenDatabaseMenuItemClick);
  FileMenuItem->addSeparator();
  NewRouteMenuItem = AddEntry(FileMenuItem, QStringLiteral("New &Route"), &TMainForm::NewRouteMenuItemClick);
  ImportFeedMenuItem =
      AddEntry(FileMenuItem, QStringLiteral("Import GTFS Feed…"), &TMainForm::ImportFeedMenuItemClick);
  EditRouteMenuItem =
      AddEntry(FileMenuItem, QStringLiteral("&Edit Route"), &TMainForm::EditRouteMenuItemClick);
  FileMenuItem->addSeparator();
  ExitMenuItem = AddEntry(FileMenuItem, QStringLiteral("E&xit"), &TMainForm::ExitMenuItemClick);
  QMenu* CalculateMenuItem = menuBar()->addMenu(QStringLiteral("&Calculate"));
  FindRouteMenuItem =
      AddEntry(CalculateMenuItem, QStringLiteral("&Find Route"), &TMainForm::FindRouteMenuItemClick);
  HelpMenuItem = AddEntry(CalculateMenuItem, QStringLiteral("&Help"), &TMainForm::HelpMenuItemClick);
}

void TMainForm::CreateSpeedButtons() {
  auto* Panel = new QWidget(this);
  auto* Grid = new QGridLayout(Panel);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(0);
  // A window wider than the buttons keeps them together in its middle.
  Grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto AddButton = [this, Panel, Grid](int Column, int Row, const QString& Hint, TToolPicture Picture,
                                       void (TMainForm::*Handler)()) {
    auto* Button = new QToolButton(Panel);
    Button->setFixedSize(SpeedButtonSize, SpeedButtonSize);
    Button->setIcon(ToolPicture(Picture));
    Button->setIconSize(QSize(32, 32));
    Button->setToolTip(Hint);
    Button->setAutoRaise(true);
    ConnectHandler(Button, &QToolButton::clicked, this, Handler);
    // The layout takes the row first, whereas AddButton takes the column first: (1, 0) is the top
    // of the middle column.
    Grid->addWidget(Button, Row, Column);
    return Button;
  };
  NewDatabaseSpeedButton = AddButton(0, 0, QStringLiteral("New Database"), TToolPicture::NewDatabase,
                                     &TMainForm::NewDatabaseMenuItemClick);
  OpenDatabaseSpeedButton = AddButton(0, 1, QStringLiteral("Open Database"), TToolPicture::OpenDatabase,
                                      &TMainForm::OpenDatabaseMenuItemClick);
  NewRouteSpeedButton = AddButton(1, 0, QStringLiteral("New Timetable"), TToolPicture::NewTimetable,
                                  &TMainForm::NewRouteMenuItemClick);
  EditRouteSpeedButton = AddButton(1, 1, QStringLiteral("Edit Timetable"), TToolPicture::EditTimetable,
                                   &TMainForm::EditRouteMenuItemClick);
  SearchSpeedButton = AddButton(2, 0, QStringLiteral("Search Route"), TToolPicture::SearchRoute,
                                &TMainForm::FindRouteMenuItemClick);
  ExitSpeedButton =
      AddButton(2, 1, QStringLiteral("Exit"), TToolPicture::Exit, &TMainForm::ExitMenuItemClick);
  // The window takes ownership of the panel, and with it of the buttons and their layout.
  setCentralWidget(Panel);
}

void TMainForm::NewDatabaseMenuItemClick() { ShowModeless(FProgram.NewDatabaseDlg.get()); }
void TMainForm::OpenDatabaseMenuItemClick() { ShowModeless(FProgram.OpenDatabaseDlg.get()); }
void TMainForm::NewRouteMenuItemClick() { ShowModeless(FProgram.NewRouteWizard.get()); }
void TMainForm::ImportFeedMenuItemClick() {
  const QString Feed = ChooseFeed(this);
  if (Feed.isEmpty()) return;
  // The folder is read at this moment, so the import goes to the database open when it starts. A
  // search window already open gets no new show event, so its FormShow is called directly to
  // refresh it; a hidden one is left alone.
  ImportFeedDlg->Start(Feed, FProgram.RoutesDataModule->GetDatabaseDir(), [this] {
    if (FProgram.SearchForm->isVisible()) FProgram.SearchForm->FormShow();
  });
}
void TMainForm::EditRouteMenuItemClick() { ShowModeless(FProgram.PagesDlg.get()); }
void TMainForm::FindRouteMenuItemClick() { ShowModeless(FProgram.SearchForm.get()); }

void TMainForm::HelpMenuItemClick() { ShellOpen(QUrl::fromLocalFile(HelpPagePath())); }

// The call goes through closeEvent, so this exit can also be refused by unsettled work.
void TMainForm::ExitMenuItemClick() { close(); }

// The editor is asked before the wizard, and the first no stops the closing. A change the editor
// has already stored or discarded stays so when the wizard then refuses. Windows that are hidden
// or not created yet are skipped.
void TMainForm::closeEvent(QCloseEvent* Event) {
  // Work not stored yet in a window that is open is settled first.
  for (TForm* Form : {static_cast<TForm*>(FProgram.PagesDlg.get()), static_cast<TForm*>(FProgram.NewRouteWizard.get())})
    if (Form && Form->isVisible() && !Form->CloseQuery()) return Event->ignore();
  Event->accept();
  // exit, not quit: quit would first close every other window and run
  // their close handlers; the program ends with the windows as they are.
  QCoreApplication::exit(0);
}

QString HelpPagePath() {
  QString InCurrentFolder = QDir::currentPath() + QStringLiteral("/help/help.html");
  if (QFileInfo(InCurrentFolder).isFile()) return InCurrentFolder;
  // Cleaning the path resolves the two dots: a program in /usr/bin yields
  // /usr/share/varnak/help/help.html.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/varnak/help/help.html"));
}

}  // namespace varnak
