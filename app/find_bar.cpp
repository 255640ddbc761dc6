// The find bar: the text box, the match-case box, the buttons and the note of the last search.
#include "app/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/line_editor.h"
#include "app/text_search.h"

namespace tamsel {
namespace {

// Searches a line editor from a small bar that starts hidden. The buttons and Enter in the text
// box all lead to findNext, which reads the needle and the case box afresh on each call. The bar
// keeps no search position of its own: the editor's selection is the position, read before a
// search and moved to the match after it. The note label holds the outcome until the next search,
// an edit of the text or a new opening.
QToolButton* Button(const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

FindBar::FindBar(LineEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("findBar"));
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("findText"));
  text_->setPlaceholderText(QStringLiteral("Find"));
  text_->setClearButtonEnabled(true);
  match_case_ = new QCheckBox(QStringLiteral("Match case"), this);
  match_case_->setObjectName(QStringLiteral("findMatchCase"));
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("findNote"));
  QToolButton* previous = Button(QStringLiteral("▲"), QStringLiteral("Find the previous match (Shift+F3)"), this);
  QToolButton* next = Button(QStringLiteral("▼"), QStringLiteral("Find the next match (F3)"), this);
  QToolButton* close = Button(QStringLiteral("✕"), QStringLiteral("Close (Escape)"), this);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 0);
  row->setSpacing(4);
  row->addWidget(text_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(match_case_);
  row->addWidget(note_);
  row->addWidget(close);

  connect(text_, &QLineEdit::returnPressed, this, [this] { findNext(true); });
  // textEdited comes from the user's typing and not from setText, which is why open clears the
  // note itself.
  connect(text_, &QLineEdit::textEdited, note_, &QLabel::clear);
  connect(previous, &QToolButton::clicked, this, [this] { findNext(false); });
  connect(next, &QToolButton::clicked, this, [this] { findNext(true); });
  connect(close, &QToolButton::clicked, this, [this] {
    hide();
    editor_->setFocus();
  });
  hide();
}

void FindBar::open() {
  const QString selected = editor_->selectedText();
  // A selection over several lines is not taken, and the text of the last search stays in the box.
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n'))) text_->setText(selected);
  note_->clear();
  show();
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
}

// With nothing to find, the call opens the bar and returns false without searching, even if open
// has just filled the box from the selection.
bool FindBar::findNext(bool forward) {
  const QString needle = text_->text();
  if (needle.isEmpty()) {
    open();
    return false;
  }
  // Forwards from the selection's end, so that the match shown is passed; backwards from
  // its start.
  const TextPos start = forward ? editor_->selectionEndPos() : editor_->selectionStartPos();
  const Qt::CaseSensitivity cs = match_case_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const std::optional<FoundText> found = FindInLines(
      editor_->lineCount(), [this](qsizetype line) { return editor_->lineText(line); }, needle, start, forward, cs);
  // A failed search leaves the editor's selection where it was.
  if (!found) {
    note_->setText(QStringLiteral("Not found"));
    return false;
  }
  // The new selection is also where the next search starts: after a match over columns 4 to 7, a
  // forward search goes on from 7 and a backward one from 4.
  editor_->selectRange(found->from, found->to);
  // A match found without going round sets an empty note, which wipes an earlier "Not found".
  note_->setText(!found->wrapped ? QString()
                 : forward       ? QStringLiteral("Went round to the top")
                                 : QStringLiteral("Went round to the bottom"));
  return true;
}

QString FindBar::note() const { return note_->text(); }

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    editor_->setFocus();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() & Qt::ShiftModifier) {
    findNext(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tamsel
