// The margin at the left of a line editor that numbers its lines as a file counts them, the
// caret's line in bold: "line 1434" of a report is found by eye.
#pragma once

#include <QWidget>

namespace tamsel {

class LineEditor;

class LineNumberMargin : public QWidget {
  Q_OBJECT

 public:
  explicit LineNumberMargin(LineEditor* editor);

  // Wide enough for the highest line number held, with a little room on both sides.
  int widthNeeded() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  LineEditor* editor_;
};

}  // namespace tamsel
