// The go-to-line bar: a number box and the range of lines the text holds.
#include "app/go_to_line_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/line_editor.h"

namespace tamsel {

// Moves a line editor to a line typed by its number. Enter in the box calls go, which checks the
// number against the editor's present line count; if it is accepted, the bar hides and the editor
// gets the focus, and if not, the bar stays open with the valid range in its note. Users count
// lines from 1 and the editor from 0, and go makes the change between them.
GoToLineBar::GoToLineBar(LineEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("goToLineBar"));
  auto* label = new QLabel(QStringLiteral("Go to line"), this);
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("goToLineNumber"));
  label->setBuddy(number_);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("goToLineNote"));
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("✕"));
  close->setToolTip(QStringLiteral("Close (Escape)"));
  close->setAutoRaise(true);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 0);
  row->setSpacing(4);
  row->addWidget(label);
  row->addWidget(number_, 1);
  row->addWidget(note_);
  row->addWidget(close);

  connect(number_, &QLineEdit::returnPressed, this, [this] {
    if (go()) {
      hide();
      editor_->setFocus();
    }
  });
  connect(close, &QToolButton::clicked, this, [this] {
    hide();
    editor_->setFocus();
  });
  hide();
}

// Never below 1, so an empty text offers "1 to 1" and not "1 to 0".
qsizetype GoToLineBar::LastLine() const { return std::max<qsizetype>(1, editor_->fileLineCount()); }

void GoToLineBar::open() {
  // Written anew at each opening, since the text may have grown or shrunk in between.
  number_->setPlaceholderText(QStringLiteral("1 to %1").arg(LastLine()));
  note_->clear();
  show();
  number_->setFocus(Qt::ShortcutFocusReason);
  number_->selectAll();
}

bool GoToLineBar::go() {
  bool read = false;
  const qlonglong line = number_->text().trimmed().toLongLong(&read);
  // Empty text, letters and a number too large for the type all leave read false, so they meet the
  // same note as a line out of range.
  if (!read || line < 1 || line > LastLine()) {
    note_->setText(QStringLiteral("The text has lines 1 to %1").arg(LastLine()));
    return false;
  }
  note_->clear();
  editor_->goToLine(static_cast<qsizetype>(line - 1));
  return true;
}

QString GoToLineBar::note() const { return note_->text(); }

void GoToLineBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    editor_->setFocus();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tamsel
