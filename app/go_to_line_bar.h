// The bar below an editor that takes a line number (Ctrl+G) and puts the caret at the start
// of that line, as a file counts its lines from 1.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tamsel {

class LineEditor;

class GoToLineBar : public QWidget {
  Q_OBJECT

 public:
  explicit GoToLineBar(LineEditor* editor, QWidget* parent = nullptr);

  void open();
  // Goes to the line typed; false, with a note, for anything but a line number of the text.
  bool go();
  QLineEdit* numberBox() const { return number_; }
  QString note() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The last line a file counts: the empty line after a final line break is none.
  qsizetype LastLine() const;

  LineEditor* editor_;
  QLineEdit* number_;
  QLabel* note_;
};

}  // namespace tamsel
