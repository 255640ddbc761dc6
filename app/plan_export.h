// The plan written to a file as SVG or PNG, chosen by the file's extension: the whole
// network with every label (thinning is for the screen). Needs no window, only a
// QGuiApplication (the offscreen platform will do).
#pragma once

#include <QSize>
#include <QString>

#include "engine/plan_model.h"
#include "engine/plan_transform.h"

namespace tamsel {

struct PlanExportOptions {
  int long_side = 1600;  // pixels along the picture's longer side, about
};

// The picture's size, and the transform that fits the network into it clear of the legend
// and with room for the labels.
struct PlanPicture {
  QSize size;
  PlanTransform view;
};
PlanPicture PlanPictureFor(const PlanModel& model, const PlanExportOptions& options = {});

// Writes the plan to path (".svg" or ".png", in any letter case) through a temporary file
// renamed into place. On failure returns false and sets error to a sentence naming the file
// and the cause; an existing file is then left as it was.
bool ExportPlan(const PlanModel& model, const QString& path, QString* error, const PlanExportOptions& options = {});

}  // namespace tamsel
