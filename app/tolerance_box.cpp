// One edit per tolerance, made from the table the converter's --tolerances reads.
#include "app/tolerance_box.h"

#include <string>

#include <QFormLayout>

#include "engine/quality/settings_tolerances.h"
#include "engine/quality/tolerance_keys.h"
#include "util/errors.h"

namespace tamsel {

// Shows one line edit per entry of the tolerance table and carries their texts to and from the
// settings. The edits hold raw text: Tolerances and Readable both copy it through PutTexts into a
// scratch Options and leave the parsing to TolerancesFromSettings, one throwing on an error, the
// other only reporting it. SetTexts, PutTexts and Edit pair edits with keys by index, so
// ToleranceKeys() must keep the order it had at construction.
ToleranceBox::ToleranceBox() : QGroupBox(QStringLiteral("Tolerances of the quality report")) {
  setObjectName(QStringLiteral("gbTolerances"));
  setMaximumWidth(401);
  setToolTip(
      QStringLiteral("Where a repeat, a vector or a loop is flagged, and the level of the adjustment's "
                     "w-test. Empty: the default shown."));
  auto* form = new QFormLayout(this);
  const CheckOptions defaults;
  for (const ToleranceKey& key : ToleranceKeys()) {
    // Made without a parent: addRow hands it to this box, which then owns and deletes it.
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("eTolerance_") + QString::fromStdString(std::string(key.name)));
    // The default appears only as a placeholder, so an untouched edit still gives an empty text.
    edit->setPlaceholderText(QString::fromStdString(ToleranceText(defaults.*key.member)));
    form->addRow(QString::fromStdString(std::string(key.meaning)), edit);
    edits_.push_back(edit);
  }
}

void ToleranceBox::SetTexts(const Options& options) {
  const auto keys = ToleranceKeys();
  for (std::size_t i = 0; i < keys.size(); ++i)
    edits_[i]->setText(QString::fromStdString(options.*SettingsTextOf(keys[i])));
}

void ToleranceBox::PutTexts(Options& options) const {
  const auto keys = ToleranceKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) options.*SettingsTextOf(keys[i]) = edits_[i]->text().toStdString();
}

CheckOptions ToleranceBox::Tolerances() const {
  Options texts;
  PutTexts(texts);
  CheckOptions tolerances;
  // A returned value is the error text.
  if (const auto error = TolerancesFromSettings(texts, tolerances)) throw Error("Settings: the tolerance " + *error);
  return tolerances;
}

bool ToleranceBox::Readable() const {
  Options texts;
  PutTexts(texts);
  CheckOptions tolerances;
  return !TolerancesFromSettings(texts, tolerances);
}

QLineEdit* ToleranceBox::Edit(std::string_view name) const {
  const auto keys = ToleranceKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].name == name) return edits_[i];
  }
  return nullptr;
}

}  // namespace tamsel
