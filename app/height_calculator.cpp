// The antenna height calculator dialog. Heights are shown and typed with the user's regional
// separators; the "LS,HR" line goes into the RW5 text and so always uses the file format.
#include "app/height_calculator.h"

#include <exception>
#include <string>

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/message_boxes.h"
#include "geodesy/units.h"
#include "util/errors.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The feet labels and the result line keep their width whatever they show.
QLabel* NewFixedLabel(QWidget* parent, const char* name, int width) {
  QLabel* label = NewLabel(parent, name, QStringLiteral("..."));
  label->setFixedWidth(width);
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setFixedWidth(121);
  return edit;
}

// The application's error box adds the full stop that conversion messages lack.
QString ErrorBoxText(const char* message) {
  QString text = QString::fromUtf8(message);
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

QString InvalidEntryText(const QString& entry) {
  return QStringLiteral("'%1' is not a valid height: type a number, in metres or followed by \"ft\" for feet.")
      .arg(entry);
}

real ParseHeightEntry(std::string_view text, char unit) {
  const std::string upper = AsciiUpper(text);
  const bool feet = upper.find('F') != std::string::npos;
  const NumberFormat regional = RegionalFormat();
  const std::string digits = KeepOnlyChars(upper, "0123456789" + regional.decimal);
  const real value = ParseFloat(digits, regional);
  if (!feet) return value;
  // A job in metres has no foot of its own: the foot is the one the labels show.
  return ToMeters(AsciiUpper(unit) == 'F' ? 'F' : 'I', value);
}

QString HeightsOriginText(const HeightsInForce& heights, std::size_t line) {
  const auto from = [](const char* what, std::size_t at) {
    return at == 0 ? QStringLiteral("%1 from no record (0)").arg(QLatin1String(what))
                   : QStringLiteral("%1 from line %2").arg(QLatin1String(what)).arg(at);
  };
  QString text = QStringLiteral("Heights in force at line %1: ").arg(line);
  text += from("L1", heights.l1_line) + QStringLiteral(", ") + from("HI", heights.hi_line);
  if (heights.unit_line != 0) text += QStringLiteral(", unit from line %1").arg(heights.unit_line);
  return text + QLatin1Char('.');
}

HeightCalculatorDialog::HeightCalculatorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Add xxx HR"));

  lStartingHR = NewLabel(this, "lStartingHR", QStringLiteral("Starting HR: "));
  lHeightsFrom = NewLabel(this, "lHeightsFrom", QString());
  lHRCaption = NewLabel(this, "Label1", QStringLiteral("HR (GRP to PC)"));
  eHR = NewEdit(this, "eHR");
  lHR = NewFixedLabel(this, "lHR", 136);
  lL1Caption = NewLabel(this, "Label2", QStringLiteral("L1 (ARP to PC)"));
  eL1 = NewEdit(this, "eL1");
  lL1 = NewFixedLabel(this, "lL1", 136);
  lHICaption = NewLabel(this, "Label3", QStringLiteral("HI (GRP to ARP)"));
  eHI = NewEdit(this, "eHI");
  lHI = NewFixedLabel(this, "lHI", 136);
  lResult = NewFixedLabel(this, "lResult", 193);

  btOk = new QPushButton(QStringLiteral("OK"), this);
  btOk->setObjectName(QStringLiteral("BitBtn2"));
  btOk->setDefault(true);
  btCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this)) {
    btOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    btCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
  }

  auto* heights = new QGridLayout;
  heights->setHorizontalSpacing(6);
  heights->setVerticalSpacing(6);
  heights->addWidget(lStartingHR, 0, 1, 1, 3);
  // Each entry with its unit beside it: the edits hold metres.
  const auto add_row = [this, heights](int row, QLabel* caption, QLineEdit* edit, const char* unit_name, QLabel* feet) {
    heights->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    heights->addWidget(edit, row, 1);
    heights->addWidget(NewLabel(this, unit_name, QStringLiteral("m")), row, 2);
    heights->addWidget(feet, row, 3);
  };
  add_row(1, lHRCaption, eHR, "lHRUnit", lHR);
  add_row(2, lL1Caption, eL1, "lL1Unit", lL1);
  add_row(3, lHICaption, eHI, "lHIUnit", lHI);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btCancel);
  buttons->addWidget(btOk);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 4, 4, 4);
  page->setSpacing(6);
  page->addWidget(lHeightsFrom);
  page->addLayout(heights);
  page->addWidget(lResult);
  page->addLayout(buttons);

  setTabOrder(eHR, eL1);
  setTabOrder(eL1, eHI);
  setTabOrder(eHI, btOk);
  setTabOrder(btOk, btCancel);

  connect(btOk, &QPushButton::clicked, this, &HeightCalculatorDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &HeightCalculatorDialog::reject);
  for (QLineEdit* edit : {eHR, eL1, eHI}) edit->installEventFilter(this);

  // A small dialog of fixed size: at least the designed 370 x 151, more where the fonts
  // of this desktop need it.
  setFixedSize(sizeHint().expandedTo(QSize(370, 151)));
}

void HeightCalculatorDialog::LoadAll() {
  const NumberFormat regional = RegionalFormat();
  const auto feet = [&regional](real metres) {
    return Utf8(FormatFixed(FromMeters('I', metres), 5, regional) + " ft");
  };
  lHR->setText(feet(HR));
  eHR->setText(Utf8(FormatFixed(HR, 5, regional)));
  lL1->setText(feet(L1));
  eL1->setText(Utf8(FormatFixed(L1, 5, regional)));
  lHI->setText(feet(HI));
  eHI->setText(Utf8(FormatFixed(HI, 5, regional)));
  lResult->setText(Utf8("LS,HR" + FormatFixed(FromMeters(unit_code_, HR), 4, FileFormat())));
}

std::string HeightCalculatorDialog::EditAntennaHeights(const std::string& caption, real& hr, real& hi, real& l1,
                                                       char unit, const QString& origin) {
  setWindowTitle(Utf8(caption));
  lHeightsFrom->setText(origin);
  lHeightsFrom->setVisible(!origin.isEmpty());
  // The size follows the origin's line: the dialog stays as small as its contents.
  layout()->activate();
  setFixedSize(sizeHint().expandedTo(QSize(370, 151)));
  unit_code_ = unit;
  HR = hr;
  HI = hi;
  L1 = l1;
  const NumberFormat regional = RegionalFormat();
  lStartingHR->setText(
      Utf8(FormatFixed(HR, 5, regional) + " m  " + FormatFixed(FromMeters('I', HR), 5, regional) + " ft"));
  const QString hint = AsciiUpper(unit) == 'F'
                           ? QStringLiteral("Metres; a value with \"ft\" is read as US survey feet")
                           : QStringLiteral("Metres; a value with \"ft\" is read as international feet");
  for (QLineEdit* edit : {eHR, eL1, eHI}) edit->setToolTip(hint);
  LoadAll();
  eHR->setFocus(Qt::OtherFocusReason);
  eHR->selectAll();

  if (exec() != QDialog::Accepted) return {};
  hr = HR;
  hi = HI;
  l1 = L1;
  return lResult->text().toStdString();
}

bool HeightCalculatorDialog::ApplyEntry(Entry entry) {
  try {
    switch (entry) {
      case Entry::HR:
        HR = ParseHeightEntry(eHR->text().toStdString(), unit_code_);
        HI = HR - L1;
        break;
      case Entry::L1:
        L1 = ParseHeightEntry(eL1->text().toStdString(), unit_code_);
        HR = HI + L1;
        break;
      case Entry::HI:
        HI = ParseHeightEntry(eHI->text().toStdString(), unit_code_);
        HR = HI + L1;
        break;
    }
  } catch (const ConversionError&) {
    // The message quotes what was typed: the number read from it may be empty.
    const QString text = InvalidEntryText(EntryEdit(entry)->text());
    if (failure_log_) failure_log_(text);
    ShowMessage(this, MessageKind::kRefusal, QStringLiteral("Tamsel"), text);
    return false;
  } catch (const std::exception& error) {
    const QString text = ErrorBoxText(error.what());
    if (failure_log_) failure_log_(text);
    ShowCriticalMessage(this, QStringLiteral("Tamsel"), text);
    return false;
  }
  LoadAll();
  return true;
}

QLineEdit* HeightCalculatorDialog::EntryEdit(Entry entry) const {
  switch (entry) {
    case Entry::HR:
      return eHR;
    case Entry::L1:
      return eL1;
    case Entry::HI:
      break;
  }
  return eHI;
}

void HeightCalculatorDialog::eHRExit() { ApplyEntry(Entry::HR); }
void HeightCalculatorDialog::eL1Exit() { ApplyEntry(Entry::L1); }
void HeightCalculatorDialog::eHIExit() { ApplyEntry(Entry::HI); }

void HeightCalculatorDialog::accept() {
  const struct {
    QLineEdit* edit;
    Entry entry;
  } edits[] = {{eHR, Entry::HR}, {eL1, Entry::L1}, {eHI, Entry::HI}};
  for (const auto& [edit, entry] : edits) {
    if (edit->isModified() && !ApplyEntry(entry)) return;
  }
  QDialog::accept();
}

// A focus-out event rather than editingFinished: that signal also comes on Return, and on
// leaving the edit only when its text changed, while the handlers run on every exit. The
// window losing activation (a message box, another program) does not leave the edit.
bool HeightCalculatorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == eHR) eHRExit();
      if (watched == eL1) eL1Exit();
      if (watched == eHI) eHIExit();
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tamsel
