// The plan page: a row of two buttons and a hint, the view below.
#include "app/plan_page.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/message_boxes.h"
#include "app/plan_export.h"
#include "app/plan_view.h"

namespace tamsel {

// Builds the page and carries a save from click to file. The button leads to SavePlanClicked,
// which settles a path with a usable extension, and on to savePlanTo, which exports, shows a
// failure and signals success. savePlanTo can also be called directly, without the dialog.
PlanPage::PlanPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanPage"));
  // Parented to the page, so Qt deletes the widgets with it; the member pointers own nothing.
  view_ = new PlanView(this);
  fit_ = new QPushButton(QStringLiteral("Fit"), this);
  fit_->setObjectName(QStringLiteral("btPlanFit"));
  fit_->setToolTip(QStringLiteral("Show the whole network (Home)"));
  save_ = new QPushButton(QStringLiteral("Save Plan..."), this);
  save_->setObjectName(QStringLiteral("btSavePlan"));
  save_->setToolTip(QStringLiteral("Write the whole plan, every label, as SVG or PNG"));
  auto* hint = new QLabel(
      QStringLiteral("Wheel: zoom. Drag: pan. Double-click a point or vector: its line on the Input page."), this);
  hint->setObjectName(QStringLiteral("lPlanHint"));
  hint->setForegroundRole(QPalette::PlaceholderText);
  // Wrapped rather than cut at the default width.
  hint->setWordWrap(true);
  hint->setText(hint->text() + QStringLiteral(" Click the legend to fold it."));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fit_);
  buttons->addWidget(save_);
  buttons->addSpacing(12);
  // The stretch gives the hint the spare width; the buttons keep theirs.
  buttons->addWidget(hint, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(view_, 1);

  connect(fit_, &QPushButton::clicked, view_, &PlanView::fit);
  connect(save_, &QPushButton::clicked, this, &PlanPage::SavePlanClicked);
}

void PlanPage::SavePlanClicked() {
  QString selected;
  QString path = QFileDialog::getSaveFileName(this,
                                              QStringLiteral("Save Plan"),
                                              suggested_path_,
                                              QStringLiteral("SVG picture (*.svg);;PNG picture (*.png)"),
                                              &selected);
  // Empty when the dialog is cancelled: nothing is written or reported.
  if (path.isEmpty()) return;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != QLatin1String("svg") && suffix != QLatin1String("png")) {
    // Appended, not substituted: "net.v2" under the PNG filter becomes "net.v2.png". A filter
    // without "png", or none, gives SVG.
    path += selected.contains(QLatin1String("png")) ? QStringLiteral(".png") : QStringLiteral(".svg");
  }
  savePlanTo(path);
}

// Only the model is handed over, not the view's transform, so zoom and pan don't affect the file.
bool PlanPage::savePlanTo(const QString& path) {
  QString error;
  if (!ExportPlan(view_->model(), path, &error)) {
    ShowCriticalMessage(this, QStringLiteral("Tamsel"), error);
    return false;
  }
  emit planSaved(path);
  return true;
}

}  // namespace tamsel
