// The plan's colours, pens and sizes, shared by the view, its legend and the export.
#pragma once

#include <QColor>

namespace tamsel::plan_style {

inline const QColor kBackground{255, 255, 255};
inline const QColor kInk{35, 35, 35};                // labels, frames, scale bar, north arrow
inline const QColor kVector{45, 85, 165};            // recorded vectors, solid or dashed
inline const QColor kDerived{0, 140, 110};           // vectors derived from positions
inline const QColor kWarning{215, 55, 0};            // anything a check flagged
inline const QColor kLoopHalo{215, 55, 0, 70};       // under the vectors of a flagged loop
inline const QColor kBase{25, 60, 150};              // base triangles
inline const QColor kRover{35, 35, 35};              // rover dots
inline const QColor kRing{120, 120, 120};            // a repeat group within tolerance
inline const QColor kEllipse{40, 110, 60};           // an adjusted point's error ellipse
inline const QColor kLabelBack{255, 255, 255, 190};  // behind each label, so lines do not cross it
inline const QColor kPanelBack{255, 255, 255, 225};  // behind the legend and the corner texts

constexpr double kVectorWidth = 1;  // a pixel: drawn by the fast line stroker
constexpr double kHaloWidth = 8;
constexpr double kRoverRadius = 2.6;
constexpr double kBaseSide = 11;  // the triangle's side
constexpr int kLabelPixels = 12;  // label font size in pixels
constexpr double kFitMargin = 40;

}  // namespace tamsel::plan_style
