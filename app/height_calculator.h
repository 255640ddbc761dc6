// The antenna height calculator: rod height HR from instrument height HI and L1 offset.
#pragma once

#include <string>
#include <string_view>

#include <QDialog>

#include "util/real.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsel {

// Reads a height typed by the user: ASCII upper-cased, an "F" anywhere marks feet of the
// unit code, only "0123456789" and the regional decimal separator are kept. Metres.
// Throws ConversionError when nothing readable is left.
real ParseHeightEntry(std::string_view text, char unit);

class TForm1 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Fills every edit and label from HR, HI, L1 and UNTS.
  void LoadAll();

  // The result line "LS,HR..." when the user confirms (heights copied back), else empty.
  std::string EditAntennaHeights(const std::string& caption, real& hr, real& hi, real& l1, char unit);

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

  real HR = 0;
  real HI = 0;
  real L1 = 0;
  char UNTS = 0;

  QLabel* lStartingHR = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* eHR = nullptr;
  QLabel* lHR = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* eL1 = nullptr;
  QLabel* lL1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* eHI = nullptr;
  QLabel* lHI = nullptr;
  QLabel* lResult = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* btCancel = nullptr;
};

}  // namespace tamsel
