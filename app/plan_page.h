// The page that holds the plan view, with "Fit" and "Save Plan..." above it.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace tamsel {

class PlanView;

class PlanPage : public QWidget {
  Q_OBJECT
 public:
  explicit PlanPage(QWidget* parent = nullptr);

  PlanView* view() const { return view_; }
  // Where "Save Plan..." proposes to write, e.g. beside the input file.
  void setSuggestedPath(const QString& path) { suggested_path_ = path; }

  // Writes the plan shown to path (SVG or PNG by its extension); a failure is shown in a
  // message box and returned as false.
  bool savePlanTo(const QString& path);

 signals:
  // A plan was written; for the log.
  void planSaved(const QString& path);

 private:
  void SavePlanClicked();

  PlanView* view_;
  QPushButton* fit_;
  QPushButton* save_;
  QString suggested_path_;
};

}  // namespace tamsel
