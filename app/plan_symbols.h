// The plan's symbols, pens and the boxes' measures, shared by the plot and its decorations.
#pragma once

#include <QPen>
#include <QPointF>
#include <QPolygonF>

class QPainter;

namespace tamsel::plan_symbols {

inline constexpr qreal kPad = 6;  // inside the legend and the corner boxes
// The folded legend's title, and the open legend's mark that a click folds it.
inline constexpr const char* kFoldedLegend = "Legend ▸";
inline constexpr const char* kFoldMark = "▾";

enum VectorStyle { kGroundMark, kCopied, kDerived, kFlagged, kFlaggedCopied, kVectorStyles };

// The pen a vector of that style is drawn with.
QPen VectorPen(int vector_style);
// An equilateral triangle, point up, its centroid at at.
QPolygonF Triangle(QPointF at, qreal side);
void DrawBase(QPainter& painter, QPointF at, bool flagged);
void DrawRover(QPainter& painter, QPointF at, bool flagged);

}  // namespace tamsel::plan_symbols
