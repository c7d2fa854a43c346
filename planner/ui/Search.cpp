#include "planner/ui/Search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "planner/data/DataMod.h"
#include "planner/graph/uSearchRoutine.h"
#include "planner/ui/Application.h"
#include "planner/ui/MaskEdit.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/Shell.h"
#include "platform/Exception.h"

namespace varnak {
namespace {

constexpr int QueryPanelHeight = 305;
constexpr int LabelPixels = 19;
constexpr int URLLabelPixels = 16;
constexpr int FieldPixels = 13;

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

// A result row that sorts by ListViewCompare when a sort is requested.
class TLegItem final : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& Other) const override { return ListViewCompare(*this, Other) < 0; }
};

QString Encoded(const QString& Value) { return QString::fromLatin1(QUrl::toPercentEncoding(Value)); }

// Browsers read backslashes before the query as slashes; the desktop is
// handed the URL in that form.
QString WithSlashes(QString Url) {
  const qsizetype QueryStart = Url.indexOf(u'?');
  for (qsizetype I = 0; I < (QueryStart < 0 ? Url.size() : QueryStart); ++I)
    if (Url[I] == u'\\') Url[I] = u'/';
  return Url;
}

}  // namespace

TSearchForm::TSearchForm(TRoutesDataModule& DataModule) : FDataModule(DataModule) {
  setWindowTitle(QStringLiteral("SearchForm"));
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
  setTabOrder(HourEdit, Combobox);
  setTabOrder(Combobox, URLEdit);
  setTabOrder(URLEdit, SubmitButton);
  setTabOrder(SubmitButton, DepartureComboBox);
  setTabOrder(DepartureComboBox, ArrivalComboBox);
  setTabOrder(ArrivalComboBox, BrowserCheckBox);
  setTabOrder(BrowserCheckBox, ExitButton);
}

void TSearchForm::CreateQueryPanel() {
  RouteQueryPanel = new QFrame(this);
  RouteQueryPanel->setFrameShape(QFrame::StyledPanel);
  RouteQueryPanel->setFixedHeight(QueryPanelHeight);
  QWidget* Panel = RouteQueryPanel;
  const QFont LabelFont = PixelFont(LabelPixels);
  DepartureLabel = PlaceLabel(Panel, QStringLiteral("Enter Departure Location"), 24, 8, LabelFont);
  DepartureComboBox = PlaceField(new QComboBox(Panel), 16, 40, 257);
  ArrivalLabel = PlaceLabel(Panel, QStringLiteral("Enter Arrival Location"), 24, 72, LabelFont);
  ArrivalComboBox = PlaceField(new QComboBox(Panel), 16, 112, 257);
  DepartureTimeLabel = PlaceLabel(Panel, QStringLiteral("Departure Time"), 24, 144, LabelFont);
  HourEdit = PlaceField(new TMaskEdit(Panel), 16, 176, 41);
  Combobox = PlaceField(new QComboBox(Panel), 336, 168, 145);
  Combobox->addItems({QString(), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                      QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                      QStringLiteral("Saturday"), QStringLiteral("Sunday")});
  Label1 = PlaceLabel(Panel, QStringLiteral("URL"), 32, 208, PixelFont(URLLabelPixels, true));
  URLEdit = PlaceField(new QLineEdit(Panel), 16, 232, 465);
  SubmitButton = PlaceButton(Panel, QStringLiteral("Submit"), 576, 88);
  ConnectHandler(SubmitButton, &QPushButton::clicked, this, &TSearchForm::SearchButtonClick);
  ExitButton = PlaceButton(Panel, QStringLiteral("Exit"), 576, 144);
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
  ListView->setSortingEnabled(false);
  ListView->setHeaderLabels({QStringLiteral("Vehicles"), QStringLiteral("Departure Node"),
                             QStringLiteral("Departure Time"), QStringLiteral("Arrival Node"),
                             QStringLiteral("Arrival Time")});
  // The vehicle column keeps its width; the town and time columns share
  // the rest, so every column stays in view at any width of the window.
  ListView->setColumnWidth(VehicleColumn, 80);
  for (int Column = DepartureNodeColumn; Column <= ArrivalTimeColumn; ++Column)
    ListView->header()->setSectionResizeMode(Column, QHeaderView::Stretch);
  Layout->addWidget(ListView);
}

void TSearchForm::FormShow() {
  URLEdit->setText(FDataModule.GetQueryURL());
  // Emptied first: when the graph cannot be loaded, no town of an earlier
  // database is left to choose.
  DepartureComboBox->clear();
  ArrivalComboBox->clear();
  FDataModule.LoadGraph();
  FDataModule.CloseTownListQuery();
  FDataModule.OpenTownListQuery();
  FillTownLists();
  WarnOfUnreadableRoutes();
}

void TSearchForm::WarnOfUnreadableRoutes() {
  const QString Warning = FDataModule.GetUnreadableRoutesWarning();
  if (Warning == FLastWarning) return;
  FLastWarning = Warning;
  if (!Warning.isEmpty()) MessageDlg(Warning, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

void TSearchForm::FillTownLists() {
  DepartureComboBox->clear();
  ArrivalComboBox->clear();
  const QSqlQueryModel* Towns = FDataModule.TownListQuery();
  for (int Row = 0; Row < Towns->rowCount(); ++Row) {
    const QString Town = Towns->index(Row, 0).data().toString();
    DepartureComboBox->addItem(Town);
    ArrivalComboBox->addItem(Town);
  }
  DepartureComboBox->setCurrentIndex(-1);
  ArrivalComboBox->setCurrentIndex(-1);
}

void TSearchForm::SearchButtonClick() {
  ListView->clear();
  const QString Departure = DepartureComboBox->currentText();
  const QString Arrival = ArrivalComboBox->currentText();
  const QString Time = HourEdit->EditText();
  if (!ValidTime(Time.toStdString())) throw quillet::EConvertError("Invalid Time");
  if (Arrival.isEmpty() || Departure.isEmpty()) throw quillet::Exception("Uncomplete data");
  const char Day = WeekdayLetter(Combobox->currentText().toStdString());
  const TEdgeList& Legs = FDataModule.GetConnectionList(Departure, Arrival, Time, Day);
  WarnOfUnreadableRoutes();
  if (Legs.Count() == 0) {
    MessageDlg(QStringLiteral("No connection found"), TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    return;
  }
  ListView->setUpdatesEnabled(false);
  for (int I = 0; I < Legs.Count(); ++I) {
    const auto& Leg = static_cast<const TRouteEdge&>(*Legs.GetEdge(I));
    const auto& From = static_cast<const TTownNode&>(*Leg.FromNode);
    const auto& To = static_cast<const TTownNode&>(*Leg.ToNode);
    new TLegItem(ListView, {QString::fromStdString(Leg.Vehicle), QString::fromStdString(From.Name->Text),
                            QString::fromStdString(Leg.Departure), QString::fromStdString(To.Name->Text),
                            QString::fromStdString(To.Time)});
  }
  ListView->setUpdatesEnabled(true);
  if (BrowserCheckBox->isChecked()) SubmitButtonClick();
}

void TSearchForm::SubmitButtonClick() {
  // Two digits each, however the time was typed.
  const QString Time = QString::fromStdString(NormalizeTime(HourEdit->EditText().toStdString()));
  const QString Url = WithSlashes(URLEdit->text()) + QStringLiteral("&Departure=") +
                      Encoded(DepartureComboBox->currentText()) + QStringLiteral("&Arrival=") +
                      Encoded(ArrivalComboBox->currentText()) + QStringLiteral("&Hour=") +
                      Encoded(Time.mid(0, 2)) + QStringLiteral("&Minute=") + Encoded(Time.mid(3, 2)) +
                      QStringLiteral("&WeekDay=") + Encoded(Combobox->currentText());
  ShellOpen(QUrl(Url, QUrl::TolerantMode));
}

void TSearchForm::ExitButtonClick() { close(); }

void TSearchForm::FormClose() {
  HourEdit->clear();
  FDataModule.SetQueryURL(URLEdit->text());
}

int ListViewCompare(const QTreeWidgetItem& Item1, const QTreeWidgetItem& Item2) {
  return QString::compare(Item1.text(DepartureTimeColumn), Item2.text(DepartureTimeColumn),
                          Qt::CaseSensitive);
}

}  // namespace varnak
