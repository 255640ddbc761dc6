// The pages' line for results made with earlier settings.
#include "app/stale_results_mark.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tamsel {

StaleResultsMark::StaleResultsMark(const std::vector<QWidget*>& pages, QWidget* settings) : QObject(settings) {
  for (QWidget* page : pages) {
    auto* line = new QLabel(QStringLiteral("made with the earlier settings — press Process (F5)"), page);
    line->setObjectName(QStringLiteral("lStaleResults"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #5c4400; padding: 2px 4px; }"));
    line->hide();
    if (auto* column = qobject_cast<QBoxLayout*>(page->layout())) column->insertWidget(0, line);
    lines_.push_back(line);
  }
  // Typed edits only: the window sets its texts from the settings file without a change. The
  // check boxes and radio buttons are set from it before any pass, when no result is shown.
  for (QLineEdit* edit : settings->findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textEdited, this, &StaleResultsMark::SettingChanged);
  }
  for (QAbstractButton* button : settings->findChildren<QAbstractButton*>()) {
    if (button->isCheckable()) connect(button, &QAbstractButton::toggled, this, &StaleResultsMark::SettingChanged);
  }
}

void StaleResultsMark::Fresh() {
  has_results_ = true;
  shown_ = false;
  for (QLabel* line : lines_) line->hide();
}

void StaleResultsMark::SettingChanged() {
  if (!has_results_ || shown_) return;
  shown_ = true;
  for (QLabel* line : lines_) line->show();
}

}  // namespace tamsel
