// The datum chosen on the Settings page reaches the pass: the mid-latitude fixture's debug
// lines against figures worked out with GeographicLib, in the output file the window writes.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "mid_latitude_reference.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using MidLatitudeWindow = WindowTest;

// The output lines in which the ellipsoid shows, in the order the pass writes them, one text.
QString LinesOfTheSameKinds(const QByteArray& output) {
  QStringList kept;
  for (const QString& line : QString::fromUtf8(output).split(QStringLiteral("\r\n"))) {
    if (line.contains(QStringLiteral(" ECEF X ")) || line.startsWith(QStringLiteral("#  dX ")) ||
        line.startsWith(QStringLiteral("G1 1-2 "))) {
      kept << line;
    }
  }
  return kept.join(QLatin1Char('\n'));
}

QString ExpectedLines(const MidLatitudeLines& reference) {
  QStringList lines;
  for (const std::string* line : {&reference.base_pc,
                                  &reference.base_grp,
                                  &reference.rover_pc,
                                  &reference.rover_grp,
                                  &reference.deltas,
                                  &reference.vector}) {
    lines << QString::fromStdString(*line);
  }
  return lines.join(QLatin1Char('\n'));
}

TEST_F(MidLatitudeWindow, DatumChosenOnTheSettingsPageGivesTheReferenceFigures) {
  const MidLatitudeLines grs80 = MidLatitudeReference(0);
  const MidLatitudeLines wgs84 = MidLatitudeReference(1);
  ASSERT_TRUE(grs80.unambiguous && wgs84.unambiguous);
  ASSERT_NE(grs80.base_grp, wgs84.base_grp);

  const QString input = Path("mid-latitude.rw5");
  WriteBytes(input, Sample("mid-latitude.rw5"));
  const auto window = MakeWindow();  // starts on WGS84, the design's choice
  window->show();

  // As a person would: the Settings page, debug information, then each ellipsoid in turn.
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  pages->setCurrentWidget(Find<QWidget>(*window, "tsConfig"));
  Find<QCheckBox>(*window, "cbDEBUG")->click();
  const auto items = Find<QGroupBox>(*window, "rgDatum")->findChildren<QRadioButton*>();
  ASSERT_EQ(items.size(), 2);
  Find<QLineEdit>(*window, "eInFN")->setText(input);

  items[0]->click();  // GRS80
  Find<QPushButton>(*window, "btReadFile")->click();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(LinesOfTheSameKinds(ReadBytes(Path("mid-latitude.gps"))), ExpectedLines(grs80));

  pages->setCurrentWidget(Find<QWidget>(*window, "tsConfig"));
  items[1]->click();  // WGS84
  Find<QPushButton>(*window, "btProcess")->click();
  EXPECT_EQ(LinesOfTheSameKinds(ReadBytes(Path("mid-latitude.gps"))), ExpectedLines(wgs84));
}

}  // namespace
}  // namespace tamsel::testing
