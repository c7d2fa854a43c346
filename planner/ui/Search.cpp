/*
 * Asks for two towns, a time and a weekday, has the data module find journeys and lists their legs
 * with a summary. The constructor builds both panels and then connects the fields, so that a
 * change to the question or the data clears the answer on show. SearchButtonClick checks the
 * input, gets the answer and passes it to ShowAnswer, and on request opens the query in a browser
 * through SubmitButtonClick. FormShow loads the graph and the towns, while RefreshAfterChange
 * renews the town lists of a visible form after the data changed.
 */
#include "planner/ui/Search.h"

#include <QCheckBox>
#include <QDir>
#include <QRegularExpression>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "planner/data/DataMod.h"
#include "planner/data/Settings.h"
#include "planner/graph/uSearchRoutine.h"
#include "planner/query/Question.h"
#include "planner/ui/Application.h"
#include "planner/ui/JourneySummary.h"
#include "planner/ui/MaskEdit.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/Shell.h"
#include "planner/ui/TownComboBox.h"
#include "platform/Exception.h"

namespace varnak {
namespace {

constexpr int QueryPanelHeight = 305;
constexpr int LabelPixels = 19;
constexpr int URLLabelPixels = 16;
constexpr int FieldPixels = 13;

const QString StateSection = QStringLiteral("SearchForm");
const QString WeekDayKey = QStringLiteral("WeekDay");
const QString LaunchBrowserKey = QStringLiteral("LaunchBrowser");
const QString FewestChangesKey = QStringLiteral("FewestChanges");
const QString ChangeTimeKey = QStringLiteral("ChangeTime");

// The order is that of the captions in CreateResultPanel; ShowAnswer and ListViewCompare pick
// cells by these numbers.
enum TLegColumn {
  VehicleColumn,
  DepartureNodeColumn,
  DepartureTimeColumn,
  ArrivalNodeColumn,
  ArrivalTimeColumn
};

QFont PixelFont(int Pixels, bool Bold = false) {
  QFont Font;
  Font.setPixelSize(Pixels);
  Font.setBold(Bold);
  return Font;
}

QLabel* PlaceLabel(QWidget* Parent, const QString& Caption, int X, int Y, const QFont& Font) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setFont(Font);
  Label->move(X, Y);
  Label->adjustSize();
  return Label;
}

// Places Field at X,Y with the given width, or the width that the field
// needs to show its text when that is more, and the field's own height.
template <class TField>
TField* PlaceField(TField* Field, int X, int Y, int Width) {
  Field->setFont(PixelFont(FieldPixels));
  Field->move(X, Y);
  Field->resize(std::max(Width, Field->minimumSizeHint().width()), Field->sizeHint().height());
  return Field;
}

QPushButton* PlaceButton(QWidget* Parent, const QString& Caption, int X, int Y) {
  auto* Button = new QPushButton(Caption, Parent);
  Button->setGeometry(X, Y, 105, 33);
  return Button;
}

// The widths that share Room among columns that want Wanted: each column
// as wide as it wants and the spare room shared out evenly; when the room
// is short, the columns that want more than an even share get the same
// width, as much as the others leave.
std::vector<int> SharedWidths(const std::vector<int>& Wanted, int Room) {
  std::vector<int> Widths = Wanted;
  const int Count = static_cast<int>(Wanted.size());
  int Total = 0;
  for (int Width : Wanted) Total += Width;
  // Without columns, the division and back() below would have nothing to work on.
  if (Count == 0) return Widths;
  if (Total <= Room) {
    // Wanted 50, 70 and 60 in a Room of 200 leave 20 over: 6 for each column, and the remaining 2
    // go to the last, giving 56, 76 and 68.
    for (int Column = 0; Column < Count; ++Column) Widths[Column] += (Room - Total) / Count;
    Widths.back() += (Room - Total) % Count;
    return Widths;
  }
  std::vector<int> Order(Wanted.size());
  std::iota(Order.begin(), Order.end(), 0);
  // Narrowest first, so what a column leaves of its share goes to the wider ones. Wanted 200, 30
  // and 100 in a Room of 180: the 30 fits its share of 60, which leaves 150, and the other two get
  // 75 each, so the widths are 75, 30 and 75.
  std::sort(Order.begin(), Order.end(), [&](int A, int B) { return Wanted[A] < Wanted[B]; });
  int Left = Room;
  for (int Placed = 0; Placed < Count; ++Placed) {
    // The divisor shrinks to 1 at the last column, which takes the rounding remainder, so the
    // widths add up to Room. The floor of 0 keeps a negative Room from giving negative widths.
    const int Share = std::max(Left, 0) / (Count - Placed);
    const int Column = Order[Placed];
    Widths[Column] = std::min(Wanted[Column], Share);
    Left -= Widths[Column];
  }
  return Widths;
}

// Keeps the columns of a result list as wide as their captions and texts,
// within the list's width, whenever rows come or go or the list is resized.
class TColumnFitter final : public QObject {
public:
  // The list becomes the parent, so the fitter is destroyed with it and needs no other owner.
  explicit TColumnFitter(QTreeWidget& List) : QObject(&List), FList(List) {
    // A stretched last section would override the width that Fit gives it.
    List.header()->setStretchLastSection(false);
    // The viewport is watched, not the list: its width is the room for the columns, and it also
    // changes when a scroll bar comes or goes.
    List.viewport()->installEventFilter(this);
    for (auto Signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(List.model(), Signal, this, [this] { Queue(); });
    connect(List.model(), &QAbstractItemModel::modelReset, this, [this] { Queue(); });
    Queue();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Resize) Fit();
    return QObject::eventFilter(Watched, Event);
  }

private:
  void Queue() {
    // One search can add many rows; the flag folds their signals into a single Fit, which runs
    // once control is back in the event loop and the rows are in place.
    if (FQueued) return;
    FQueued = true;
    QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
  }
  void Fit() {
    FQueued = false;
    QHeaderView& Header = *FList.header();
    // The tree view keeps its own measure of a column's texts protected;
    // the item view's is the same one.
    const QAbstractItemView& View = FList;
    std::vector<int> Wanted;
    for (int Column = 0; Column < Header.count(); ++Column)
      Wanted.push_back(std::max(View.sizeHintForColumn(Column), Header.sectionSizeHint(Column)));
    const std::vector<int> Widths = SharedWidths(Wanted, FList.viewport()->width());
    for (int Column = 0; Column < Header.count(); ++Column) Header.resizeSection(Column, Widths[Column]);
  }

  QTreeWidget& FList;
  bool FQueued = false;
};

// A result row that sorts by ListViewCompare when a sort is requested.
class TLegItem final : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& Other) const override { return ListViewCompare(*this, Other) < 0; }
};

QString Text(std::string_view Value) {
  return QString::fromUtf8(Value.data(), static_cast<qsizetype>(Value.size()));
}

void Inform(std::string_view Message) {
  MessageDlg(Text(Message), TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
}

// Percent-encoding yields plain ASCII, so fromLatin1 loses nothing; a town named A&B becomes A%26B
// and cannot split the query.
QString Encoded(const QString& Value) { return QString::fromLatin1(QUrl::toPercentEncoding(Value)); }

// Browsers read backslashes before the query as slashes; the desktop is
// handed the URL in that form.
QString WithSlashes(QString Url) {
  // Only the part before the first ? changes: a\b?c\d becomes a/b?c\d, and a URL without ? is
  // converted to its end.
  const qsizetype QueryStart = Url.indexOf(u'?');
  for (qsizetype I = 0; I < (QueryStart < 0 ? Url.size() : QueryStart); ++I)
    if (Url[I] == u'\\') Url[I] = u'/';
  return Url;
}

}  // namespace

void FitColumnsToContents(QTreeWidget& List) { new TColumnFitter(List); }

TSearchForm::TSearchForm(TRoutesDataModule& DataModule)
    : TForm(TFormPosition::BesideAnchor), FDataModule(DataModule) {
  setWindowTitle(QStringLiteral("Find Route"));
  // The position is the frame's, so the title bar stays on the screen.
  move(29, 1);
  resize(765, 608);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  CreateQueryPanel();
  CreateResultPanel();
  Layout->addWidget(RouteQueryPanel);
  Layout->addWidget(ResultPanel, 1);
  // Each call puts its second widget right after its first, so the pairs must stay chained in this
  // order.
  setTabOrder(HourEdit, Combobox);
  setTabOrder(Combobox, URLEdit);
  setTabOrder(URLEdit, SubmitButton);
  setTabOrder(SubmitButton, DepartureComboBox);
  setTabOrder(DepartureComboBox, ArrivalComboBox);
  setTabOrder(ArrivalComboBox, BrowserCheckBox);
  setTabOrder(BrowserCheckBox, ExitButton);
  setTabOrder(ExitButton, SwapTownsButton);
  setTabOrder(SwapTownsButton, FewestChangesCheckBox);
  setTabOrder(FewestChangesCheckBox, ChangeTimeSpinBox);
  // Last, since it connects widgets of both panels, and ClearAnswer needs ListView and
  // SummaryLabel.
  ClearAnswerOnChanges();
}

// The listener holds this, so it must go before the form does; the data module therefore has to
// outlive the form.
TSearchForm::~TSearchForm() { FDataModule.RemoveChangeListener(FChangeListener); }

// Keeps an answer on show only while it fits the question. URLEdit and BrowserCheckBox are left
// out, because they do not affect the answer.
void TSearchForm::ClearAnswerOnChanges() {
  for (TTownComboBox* Box : {DepartureComboBox, ArrivalComboBox}) {
    // Typing can alter the text while the index stays the same, so both signals are watched.
    connect(Box, &QComboBox::currentIndexChanged, this, [this] { ClearAnswer(); });
    connect(Box, &QComboBox::editTextChanged, this, [this] { ClearAnswer(); });
  }
  connect(HourEdit, &QLineEdit::textChanged, this, [this] { ClearAnswer(); });
  connect(Combobox, &QComboBox::currentIndexChanged, this, [this] { ClearAnswer(); });
  connect(FewestChangesCheckBox, &QCheckBox::toggled, this, [this] { ClearAnswer(); });
  connect(ChangeTimeSpinBox, &QSpinBox::valueChanged, this, [this] { ClearAnswer(); });
  FChangeListener = FDataModule.AddChangeListener([this] {
    // The old answer goes at once, but the refresh waits for the event loop, and FRefreshQueued
    // folds a run of changes into one refresh.
    ClearAnswer();
    if (FRefreshQueued) return;
    FRefreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { RefreshAfterChange(); }, Qt::QueuedConnection);
  });
}

void TSearchForm::RefreshAfterChange() {
  FRefreshQueued = false;
  // A hidden form needs no refresh, since FormShow reads the folder and the towns anew.
  if (!isVisible()) return;
  // Only a new folder touches the URL, so the user's edits survive other changes; QueryURLFor
  // replaces just the database value.
  if (FDataModule.GetDatabaseDir() != FShownDatabaseDir) {
    FShownDatabaseDir = FDataModule.GetDatabaseDir();
    URLEdit->setText(QueryURLFor(URLEdit->text(), FShownDatabaseDir));
  }
  const QString Departure = DepartureComboBox->SelectedTown();
  const QString Arrival = ArrivalComboBox->SelectedTown();
  try {
    FDataModule.CloseTownListQuery();
    FDataModule.OpenTownListQuery();
  } catch (const quillet::Exception&) {
    FDataModule.CloseTownListQuery();
  }
  FillTownLists();
  DepartureComboBox->SelectTown(Departure);
  ArrivalComboBox->SelectTown(Arrival);
}

void TSearchForm::CreateQueryPanel() {
  RouteQueryPanel = new QFrame(this);
  RouteQueryPanel->setFrameShape(QFrame::StyledPanel);
  RouteQueryPanel->setFixedHeight(QueryPanelHeight);
  CreateTownFields(RouteQueryPanel);
  CreateTimeFields(RouteQueryPanel);
  CreateButtons(RouteQueryPanel);
  CreateJourneyFields(RouteQueryPanel);
}

// Right of the weekday list and below "Launch Browser".
void TSearchForm::CreateJourneyFields(QWidget* Panel) {
  FewestChangesCheckBox = new QCheckBox(QStringLiteral("Fewest changes"), Panel);
  FewestChangesCheckBox->move(496, 182);
  FewestChangesCheckBox->adjustSize();
  ChangeTimeLabel = new QLabel(QStringLiteral("Change time"), Panel);
  ChangeTimeLabel->move(552, 272);
  ChangeTimeLabel->adjustSize();
  ChangeTimeSpinBox = PlaceField(new QSpinBox(Panel), 640, 268, 80);
  ChangeTimeSpinBox->setRange(0, MaxChangeMinutes);
  ChangeTimeSpinBox->setSuffix(QStringLiteral(" min"));
  // PlaceField measured the box before it had its range and suffix, so it is sized again here.
  ChangeTimeSpinBox->resize(std::max(80, ChangeTimeSpinBox->sizeHint().width()), ChangeTimeSpinBox->sizeHint().height());
  ChangeTimeLabel->setBuddy(ChangeTimeSpinBox);
}

void TSearchForm::CreateTownFields(QWidget* Panel) {
  const QFont LabelFont = PixelFont(LabelPixels);
  DepartureLabel = PlaceLabel(Panel, QStringLiteral("Enter Departure Location"), 24, 8, LabelFont);
  DepartureComboBox = PlaceField(new TTownComboBox(Panel), 16, 40, 257);
  ArrivalLabel = PlaceLabel(Panel, QStringLiteral("Enter Arrival Location"), 24, 72, LabelFont);
  ArrivalComboBox = PlaceField(new TTownComboBox(Panel), 16, 112, 257);
  // Between the two lists, right of them.
  SwapTownsButton = new QPushButton(QStringLiteral("Swap"), Panel);
  SwapTownsButton->setToolTip(QStringLiteral("Swap departure and arrival"));
  SwapTownsButton->setGeometry(282, 74, 64, 28);
  ConnectHandler(SwapTownsButton, &QPushButton::clicked, this, &TSearchForm::SwapTownsButtonClick);
}

void TSearchForm::CreateTimeFields(QWidget* Panel) {
  DepartureTimeLabel = PlaceLabel(Panel, QStringLiteral("Departure Time"), 24, 144, PixelFont(LabelPixels));
  HourEdit = PlaceField(new TMaskEdit(Panel), 16, 176, 41);
  Combobox = PlaceField(new QComboBox(Panel), 336, 168, 145);
  Combobox->addItem(QString());
  Combobox->addItems(WeekdayNameList());
  Label1 = PlaceLabel(Panel, QStringLiteral("URL"), 32, 208, PixelFont(URLLabelPixels, true));
  URLEdit = PlaceField(new QLineEdit(Panel), 16, 232, 465);
}

void TSearchForm::CreateButtons(QWidget* Panel) {
  SubmitButton = PlaceButton(Panel, QStringLiteral("Submit"), 576, 88);
  SubmitButton->setDefault(true);
  // The Submit button runs the search. SubmitButtonClick is not its handler: it opens the URL, and
  // SearchButtonClick calls it after a successful search.
  ConnectHandler(SubmitButton, &QPushButton::clicked, this, &TSearchForm::SearchButtonClick);
  ExitButton = PlaceButton(Panel, QStringLiteral("Exit"), 576, 144);
  // Enter on the focused Exit button presses it, as in a dialog.
  ExitButton->setAutoDefault(true);
  ConnectHandler(ExitButton, &QPushButton::clicked, this, &TSearchForm::ExitButtonClick);
  BrowserCheckBox = new QCheckBox(QStringLiteral("Launch Browser"), Panel);
  BrowserCheckBox->move(552, 240);
  BrowserCheckBox->adjustSize();
}

void TSearchForm::CreateResultPanel() {
  ResultPanel = new QFrame(this);
  auto* Layout = new QVBoxLayout(ResultPanel);
  Layout->setContentsMargins(0, 0, 0, 0);
  ListView = new QTreeWidget(ResultPanel);
  ListView->setRootIsDecorated(false);
  // Rows must stay in the order ShowAnswer adds them; sorting by time could part a journey's title
  // from its legs.
  ListView->setSortingEnabled(false);
  ListView->setHeaderLabels({QStringLiteral("Vehicles"), QStringLiteral("Departure Node"),
                             QStringLiteral("Departure Time"), QStringLiteral("Arrival Node"),
                             QStringLiteral("Arrival Time")});
  FitColumnsToContents(*ListView);
  Layout->addWidget(ListView);
  SummaryLabel = new QLabel(ResultPanel);
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SummaryLabel->setContentsMargins(8, 4, 8, 6);
  Layout->addWidget(SummaryLabel);
}

void TSearchForm::FormShow() {
  FShownDatabaseDir = FDataModule.GetDatabaseDir();
  URLEdit->setText(QueryURLFor(FDataModule.GetQueryURL(), FShownDatabaseDir));
  // Emptied first: when the graph cannot be loaded, no town of an earlier
  // database is left to choose.
  DepartureComboBox->SetTowns({});
  ArrivalComboBox->SetTowns({});
  FDataModule.LoadGraph();
  FDataModule.CloseTownListQuery();
  FDataModule.OpenTownListQuery();
  FillTownLists();
  WarnOfUnreadableRoutes();
}

void TSearchForm::WarnOfUnreadableRoutes() {
  const QString Warning = FDataModule.GetUnreadableRoutesWarning();
  // The same text is not shown twice in a row. An empty text is remembered too, so a warning that
  // goes away and comes back is shown again.
  if (Warning == FLastWarning) return;
  FLastWarning = Warning;
  if (!Warning.isEmpty()) MessageDlg(Warning, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

void TSearchForm::FillTownLists() {
  const QSqlQueryModel* Query = FDataModule.TownListQuery();
  QStringList Towns;
  Towns.reserve(Query->rowCount());
  for (int Row = 0; Row < Query->rowCount(); ++Row) Towns.append(Query->index(Row, 0).data().toString());
  DepartureComboBox->SetTowns(Towns);
  ArrivalComboBox->SetTowns(Towns);
}

void TSearchForm::ClearAnswer() {
  ListView->clear();
  SummaryLabel->clear();
}

void TSearchForm::SearchButtonClick() {
  ClearAnswer();
  TTypedQuestion Typed;
  Typed.Time = HourEdit->EditText().toStdString();
  ReadQuestionTime(Typed.Time);  // "Invalid Time" comes first, for any field empty or not
  const QString Departure = DepartureComboBox->SelectedTown();
  const QString Arrival = ArrivalComboBox->SelectedTown();
  if (Arrival.isEmpty() || Departure.isEmpty()) throw quillet::Exception("Uncomplete data");
  Typed.Departure = Departure.toStdString();
  Typed.Arrival = Arrival.toStdString();
  Typed.Day = Combobox->currentText().toStdString();
  Typed.ChangeTime = std::to_string(ChangeTimeSpinBox->value());
  // The check box wins over the change time. With 10 minutes, ticked gives Journeys and unticked
  // gives FirstJourney; with 0 minutes and unticked, Mode keeps the default of TTypedQuestion.
  if (FewestChangesCheckBox->isChecked())
    Typed.Mode = TSearchMode::Journeys;
  else if (ChangeTimeSpinBox->value() > 0)
    Typed.Mode = TSearchMode::FirstJourney;
  const TQuestion Question = ReadQuestion(Typed);
  if (Question.SameTown()) {
    Inform(SameTownText);
    return;
  }
  const TAnswer Answer = FDataModule.Answer(Question);
  // Comes before the result, so the user also learns of unreadable routes when no connection is
  // found.
  WarnOfUnreadableRoutes();
  if (!Answer.Found()) {
    Inform(NoConnectionText);
    return;
  }
  ShowAnswer(Answer, Question.Day);
  // The returns above skip this, so the browser opens only for a route that was found.
  if (BrowserCheckBox->isChecked()) SubmitButtonClick();
}

void TSearchForm::ShowAnswer(const TAnswer& Answer, char Day) {
  const int Weekday = WeekdayIndex(Day);
  const std::vector<TPlannedJourney>& Journeys = Answer.Journeys;
  QStringList Summaries;
  ListView->setUpdatesEnabled(false);
  // Two journeys, the first with two legs and the second with one, give five rows: title, leg,
  // leg, title, leg, and their summaries start with "1. " and "2. ". A single journey gets neither
  // title nor number.
  for (std::size_t Index = 0; Index < Journeys.size(); ++Index) {
    const TPlannedJourney& Journey = Journeys[Index];
    if (Journeys.size() > 1) {
      // The title row is made from a leg that spans the whole journey, so LegRow formats its times
      // like those of the real legs; front and back need at least one leg in the journey.
      QStringList Row = LegRow({{}, Journey.Legs.front().From, Journey.Legs.back().To, Journey.Departure,
                                Journey.Arrival}, Weekday);
      Row[VehicleColumn] = QStringLiteral("Journey %1").arg(Index + 1);
      auto* Title = new TLegItem(ListView, Row);
      QFont Bold = Title->font(0);
      Bold.setBold(true);
      for (int Column = VehicleColumn; Column <= ArrivalTimeColumn; ++Column) Title->setFont(Column, Bold);
    }
    for (const TLeg& Leg : Journey.Legs) new TLegItem(ListView, LegRow(Leg, Weekday));
    Summaries << (Journeys.size() > 1 ? QStringLiteral("%1. ").arg(Index + 1) : QString()) +
                     JourneySummary(Journey, Weekday);
  }
  ListView->setUpdatesEnabled(true);
  SummaryLabel->setText(Summaries.join(u'\n'));
}

void TSearchForm::SubmitButtonClick() {
  // Two digits each, however the time was typed.
  const QString Time = QString::fromStdString(NormalizeTime(HourEdit->EditText().toStdString()));
  // Each value is appended behind an &, so the URL field must already hold the ? of a query. From
  // a Time of 08.30, mid(0, 2) takes 08 and mid(3, 2) takes 30, stepping over the separator at
  // index 2.
  const QString Url = WithSlashes(URLEdit->text()) + QStringLiteral("&Departure=") +
                      Encoded(DepartureComboBox->SelectedTown()) + QStringLiteral("&Arrival=") +
                      Encoded(ArrivalComboBox->SelectedTown()) + QStringLiteral("&Hour=") +
                      Encoded(Time.mid(0, 2)) + QStringLiteral("&Minute=") + Encoded(Time.mid(3, 2)) +
                      QStringLiteral("&WeekDay=") + Encoded(Combobox->currentText());
  ShellOpen(QUrl(Url, QUrl::TolerantMode));
}

void TSearchForm::ExitButtonClick() { close(); }

void TSearchForm::SwapTownsButtonClick() {
  const QString Departure = DepartureComboBox->SelectedTown();
  DepartureComboBox->SelectTown(ArrivalComboBox->SelectedTown());
  ArrivalComboBox->SelectTown(Departure);
}

void TSearchForm::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter) {
    TForm::keyPressEvent(Event);
    return;
  }
  Event->accept();
  // Qt calls this method directly, not through ConnectHandler, so RunHandler has to deal with what
  // SearchButtonClick raises.
  RunHandler([this] { SearchButtonClick(); });
}

// A missing or malformed value leaves its field as it was: an unknown weekday gives -1, and a flag
// other than 1 or 0 is ignored.
void TSearchForm::RestoreState(const TSettingsFile& Settings) {
  const int Day = Combobox->findText(Settings.ReadString(StateSection, WeekDayKey, QString()));
  if (Day >= 0) Combobox->setCurrentIndex(Day);
  const QString Browser = Settings.ReadString(StateSection, LaunchBrowserKey, QString());
  if (Browser == u'1' || Browser == u'0') BrowserCheckBox->setChecked(Browser == u'1');
  const QString Fewest = Settings.ReadString(StateSection, FewestChangesKey, QString());
  if (Fewest == u'1' || Fewest == u'0') FewestChangesCheckBox->setChecked(Fewest == u'1');
  bool Number = false;
  const int Minutes = Settings.ReadString(StateSection, ChangeTimeKey, QString()).toInt(&Number);
  // Empty or non-numeric text leaves Number false. The range is tested too, since setValue would
  // clamp a number that is too large to MaxChangeMinutes instead of ignoring it.
  if (Number && Minutes >= 0 && Minutes <= MaxChangeMinutes) ChangeTimeSpinBox->setValue(Minutes);
}

void TSearchForm::StoreState(TSettingsFile& Settings) const {
  Settings.WriteString(StateSection, WeekDayKey, Combobox->currentText());
  Settings.WriteString(StateSection, LaunchBrowserKey,
                       BrowserCheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  Settings.WriteString(StateSection, FewestChangesKey,
                       FewestChangesCheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  Settings.WriteString(StateSection, ChangeTimeKey, QString::number(ChangeTimeSpinBox->value()));
}

void TSearchForm::FormClose() {
  // The next showing starts without a time. Clearing a typed time also clears the answer, through
  // textChanged.
  HourEdit->clear();
  FDataModule.SetQueryURL(URLEdit->text());
}

QString QueryURLFor(const QString& URL, const QString& DatabaseDir) {
  // The leading ? or & makes the name match whole, so mydatabase= is passed over; the value ends
  // before the next & or #, and may be empty.
  static const QRegularExpression Parameter(QStringLiteral("[?&]database=([^&#]*)"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch Match = Parameter.match(URL);
  if (!Match.hasMatch()) return URL;
  QString Result = URL;
  // Only the value of the first match is replaced, by the folder's last name: x?Database=old&a=1
  // with the folder C:/data/demo becomes x?Database=demo&a=1.
  return Result.replace(Match.capturedStart(1), Match.capturedLength(1), Encoded(QDir(DatabaseDir).dirName()));
}

int ListViewCompare(const QTreeWidgetItem& Item1, const QTreeWidgetItem& Item2) {
  // Compares text, which follows the clock only for hours of two digits: 08.30 sorts before 10.05,
  // but 8.30 would sort after it. Equal times give 0.
  return QString::compare(Item1.text(DepartureTimeColumn), Item2.text(DepartureTimeColumn),
                          Qt::CaseSensitive);
}

}  // namespace varnak
