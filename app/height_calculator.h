// The antenna height calculator: rod height HR from instrument height HI and L1 offset.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QDialog>

#include "engine/heights_at_line.h"
#include "util/real.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsel {

// Reads a height typed by the user: ASCII upper-cased, an "F" anywhere marks feet, only
// "0123456789" and the regional decimal separator are kept. Feet are US survey feet when the
// job's unit code is "F", else international feet (the foot the dialog's labels show).
// Metres. Throws ConversionError when nothing readable is left.
real ParseHeightEntry(std::string_view text, char unit);
// The message for an entry that leaves no number, quoting the entry as typed.
QString InvalidEntryText(const QString& entry);

// Where the heights offered at a line came from: the lines of the records that set L1 and HI
// (and the unit), for the dialog to show. line: the 1-based line the record goes in front of.
QString HeightsOriginText(const HeightsInForce& heights, std::size_t line);

// The dialog; its object name stays "Form1", as its controls keep theirs.
class HeightCalculatorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HeightCalculatorDialog(QWidget* parent = nullptr);

  // Fills every edit and label from HR, HI, L1 and the unit code.
  void LoadAll();

  // The result line "LS,HR..." when the user confirms (heights copied back), else empty.
  // unit: the job's unit code, that of the result line and of entries in feet. origin: where
  // the heights offered came from, shown above them.
  std::string EditAntennaHeights(const std::string& caption, real& hr, real& hi, real& l1, char unit,
                                 const QString& origin = {});

  // Where an unreadable entry's error goes besides its box.
  void SetFailureLog(std::function<void(const QString&)> log) { failure_log_ = std::move(log); }

 public slots:
  void eHRExit();
  void eL1Exit();
  void eHIExit();

  // Confirms; an entry typed but not yet applied (Return leaves the focus in its edit) is
  // applied first, and an unreadable one keeps the dialog open.
  void accept() override;

 protected:
  // Runs the exit handlers when an edit loses the focus to another control of the dialog.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Entry { HR, L1, HI };

  // One exit handler: reads the edit, derives the other heights, LoadAll. An unreadable
  // entry is shown in an error box and changes nothing; false then.
  bool ApplyEntry(Entry entry);
  QLineEdit* EntryEdit(Entry entry) const;

  real HR = 0;
  real HI = 0;
  real L1 = 0;
  char unit_code_ = 0;

  QLabel* lStartingHR = nullptr;
  QLabel* lHeightsFrom = nullptr;
  QLabel* lHRCaption = nullptr;  // object name "Label1"
  QLineEdit* eHR = nullptr;
  QLabel* lHR = nullptr;
  QLabel* lL1Caption = nullptr;  // "Label2"
  QLineEdit* eL1 = nullptr;
  QLabel* lL1 = nullptr;
  QLabel* lHICaption = nullptr;  // "Label3"
  QLineEdit* eHI = nullptr;
  QLabel* lHI = nullptr;
  QLabel* lResult = nullptr;
  QPushButton* btOk = nullptr;  // "BitBtn2"
  QPushButton* btCancel = nullptr;
  std::function<void(const QString&)> failure_log_;
};

}  // namespace tamsel
