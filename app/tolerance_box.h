// The Settings page's tolerances of the quality report: an edit for each, empty for its
// default, as the settings file keeps them.
#pragma once

#include <vector>

#include <QGroupBox>
#include <QLineEdit>

#include "engine/quality/check_options.h"
#include "util/settings_file.h"

namespace tamsel {

class ToleranceBox : public QGroupBox {
 public:
  ToleranceBox();

  void SetTexts(const Options& options);
  void PutTexts(Options& options) const;
  // The tolerances the edits give; throws Error "Settings: the tolerance ..." at the first that
  // does not read.
  CheckOptions Tolerances() const;
  bool Readable() const;
  // The edit of the tolerance of that name (ToleranceKeys()), or null.
  QLineEdit* Edit(std::string_view name) const;

 private:
  std::vector<QLineEdit*> edits_;  // in the order of ToleranceKeys()
};

}  // namespace tamsel
