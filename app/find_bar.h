// The bar below an editor that finds a text in it: Ctrl+F opens it, Enter and F3 find the
// next match, Shift+Enter and Shift+F3 the one before, going round the end with a note;
// Escape closes it and gives the editor back the focus.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tamsel {

class LineEditor;

class FindBar : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(LineEditor* editor, QWidget* parent = nullptr);

  // Shows the bar with the editor's one-line selection, if any, as the text to find.
  void open();
  // Selects the next (or the previous) match in the editor; false when there is none.
  bool findNext(bool forward = true);
  // What the last search said: empty, "Not found", or that it went round the end.
  QString note() const;
  QLineEdit* textBox() const { return text_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LineEditor* editor_;
  QLineEdit* text_;
  QCheckBox* match_case_;
  QLabel* note_;
};

}  // namespace tamsel
