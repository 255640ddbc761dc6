// The plan written to a file as SVG or PNG, chosen by the file's extension: the whole
// network with every label (thinning is for the screen). Needs no window, only a
// QGuiApplication (the offscreen platform will do).
#pragma once

#include <optional>

#include <QByteArray>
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

// Whether path ends in a plan's extension, ".svg" or ".png" in any letter case; else the
// refusal naming it.
std::optional<QString> PlanPathRefusal(const QString& path);

// The plan's picture as the bytes of the file path names (SVG or PNG by its extension). On
// failure returns nothing and sets error to a sentence naming the file and the cause.
std::optional<QByteArray> PaintPlanFile(const PlanModel& model, const QString& path, QString* error,
                                        const PlanExportOptions& options = {});

// Writes the plan to path (".svg" or ".png", in any letter case) through the atomic writer:
// a temporary file, every write, the flush and the rename checked, renamed into place. On
// failure returns false and sets error to a sentence naming the file and the cause; an
// existing file is then left as it was, and a read-only one is never replaced.
bool ExportPlan(const PlanModel& model, const QString& path, QString* error, const PlanExportOptions& options = {});

}  // namespace tamsel
