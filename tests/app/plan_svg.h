// Reading an exported plan back: its texts and vector lines, matched one to one to the
// network's labels and vectors at the pixels the export's transform gives them.
#pragma once

#include <cmath>
#include <vector>

#include <QFile>
#include <QFontMetricsF>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "app/plan_painter.h"
#include "engine/plan_model.h"
#include "engine/plan_transform.h"

namespace tamsel::testing {

struct SvgText {
  QString text;
  QPointF at;
};

// What an SVG holds that the tests count: its texts, and its lines (polylines of two points).
struct SvgContents {
  std::vector<SvgText> texts;
  std::vector<QLineF> lines;
  int polylines = 0;
};

inline SvgContents ReadSvg(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  SvgContents svg;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("text")) {
      const QPointF at(xml.attributes().value("x").toDouble(), xml.attributes().value("y").toDouble());
      svg.texts.push_back({xml.readElementText(), at});
    } else if (xml.name() == QLatin1String("polyline")) {
      ++svg.polylines;
      const QStringList pairs = xml.attributes().value("points").toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (pairs.size() != 2) continue;
      const QStringList a = pairs[0].split(QLatin1Char(',')), b = pairs[1].split(QLatin1Char(','));
      svg.lines.emplace_back(a[0].toDouble(), a[1].toDouble(), b[0].toDouble(), b[1].toDouble());
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return svg;
}

inline bool Close(QPointF a, QPointF b) { return QLineF(a, b).length() < 0.05; }

// A label's baseline starts 6 pixels right of its point, 4 pixels above it; or, where that
// place is taken, the label lies below (its top 4 pixels under the point) or ends 6 pixels
// left of the point. Widths and heights as the plan's font gives them.
inline bool BesidePoint(const SvgText& text, QPointF point) {
  static const QFontMetricsF metrics(PlanPainter(PlanPainter::Mode::kExport).font());
  const qreal width = metrics.horizontalAdvance(text.text);
  const bool right = std::abs(text.at.x() - point.x() - 6) < 0.05;
  const bool left = std::abs(text.at.x() + width - (point.x() - 6)) < 1.5;
  const bool above = std::abs(text.at.y() - point.y() + 4) < 0.05;
  const bool below = std::abs(text.at.y() - metrics.ascent() - point.y() - 4) < 0.05;
  return (right || left) && (above || below);
}

// The labels and vector lines of an exported SVG, matched one to one to the network: a
// label is a point's name beside the point's pixel, a vector line joins its
// two ends' pixels (points observed twice lie on one pixel, so the first free one is taken).
// Returns the counts, and the texts and lines left unmatched.
struct Matched {
  int labels = 0, vectors = 0;
  std::vector<SvgText> other_texts;
  std::vector<QLineF> other_lines;
};

inline Matched MatchSvg(const SvgContents& svg, const PlanModel& model, const PlanTransform& view) {
  const auto pixel = [&](std::size_t i) {
    const PlanPixel p = view.ToPixel(model.positions()[i]);
    return QPointF(static_cast<double>(p.x), static_cast<double>(p.y));
  };
  const std::vector<PlanPoint>& points = model.network().points;
  const std::vector<PlanVector>& vectors = model.network().vectors;
  Matched m;
  std::vector<bool> labelled(points.size()), drawn(vectors.size());
  for (const SvgText& text : svg.texts) {
    std::size_t i = 0;
    while (i < points.size() &&
           (labelled[i] || text.text != QString::fromStdString(points[i].name) || !BesidePoint(text, pixel(i)))) {
      ++i;
    }
    if (i < points.size()) {
      labelled[i] = true;
      ++m.labels;
    } else {
      m.other_texts.push_back(text);
    }
  }
  for (const QLineF& line : svg.lines) {
    std::size_t v = 0;
    const auto joins = [&](const PlanVector& vector) {
      return (Close(line.p1(), pixel(vector.from)) && Close(line.p2(), pixel(vector.to))) ||
             (Close(line.p1(), pixel(vector.to)) && Close(line.p2(), pixel(vector.from)));
    };
    while (v < vectors.size() && (drawn[v] || !joins(vectors[v]))) ++v;
    if (v < vectors.size()) {
      drawn[v] = true;
      ++m.vectors;
    } else {
      m.other_lines.push_back(line);
    }
  }
  return m;
}

}  // namespace tamsel::testing
