// "Adjust the network" in the window: the setting kept, the adjustment's summary and flagged
// vectors on the Report page leading to their lines, and error ellipses and flagged vectors
// on the Plan.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "app/plan_page.h"
#include "app/plan_view.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using AdjustmentWindow = WindowTest;

void Click(const TfTamsel& window, const char* button) { WindowTest::Find<QPushButton>(window, button)->click(); }

TEST_F(AdjustmentWindow, ShowsTheAdjustmentOnTheReportAndThePlanAndKeepsTheSetting) {
  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  {
    const auto window = MakeWindow();
    window->resize(1100, 760);
    window->show();
    auto* box = Find<QCheckBox>(*window, "cbAdjustNetwork");
    EXPECT_EQ(box->text(), "Adjust the network");
    EXPECT_FALSE(box->isChecked());
    auto* flagged = Find<QTableWidget>(*window, "tbFlaggedVectors");
    Find<QLineEdit>(*window, "eInFN")->setText(Path("site.rw5"));
    Click(*window, "btReadFile");
    ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
    EXPECT_FALSE(Find<QLabel>(*window, "lReportSummary")->text().contains("adjustment"));
    EXPECT_TRUE(Find<PlanPage>(*window, "tsPlan")->view()->model().network().ellipses.empty());

    box->setChecked(true);
    Click(*window, "btProcess");
    const QString summary = Find<QLabel>(*window, "lReportSummary")->text();
    EXPECT_TRUE(
        summary.contains("\nadjustment: minimal, dof 3, sigma0 3.979, chi-square test failed; 2 vectors flagged"))
        << summary.toStdString();
    // Its verdict, under it.
    EXPECT_TRUE(summary.contains(QString::fromUtf8(
        "\nVerdict: the precisions are about 4.0 times too optimistic (σ̂0 = 4.0): add centring (--centring) or a "
        "factor (--scale 4.0).")))
        << summary.toStdString();
    EXPECT_TRUE(Find<LineEditor>(*window, "mReportChecks")->toPlainText().contains("Least-squares adjustment"));
    // The two vectors of the one loop that does not close, worst first.
    ASSERT_EQ(flagged->rowCount(), 2);
    EXPECT_EQ(flagged->item(0, 0)->text(), "0-5201");
    EXPECT_EQ(flagged->item(0, 1)->text(), "1410");
    EXPECT_EQ(flagged->item(1, 1)->text(), "1437");
    auto* pages = Find<QTabWidget>(*window, "PageControl1");
    pages->setCurrentIndex(4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAMSEL_SCREENSHOT_DIR)));
    EXPECT_TRUE(window->grab().save(QStringLiteral(TAMSEL_SCREENSHOT_DIR "/report-adjustment.png")));
    emit flagged->cellDoubleClicked(0, 0);
    EXPECT_EQ(pages->currentIndex(), 0);
    auto* input = Find<LineEditor>(*window, "mInputFile");
    EXPECT_EQ(input->selectionStart(), input->OffsetOf({1409, 0}));

    auto* plan = Find<PlanPage>(*window, "tsPlan");
    pages->setCurrentWidget(plan);
    QCoreApplication::processEvents();
    const PlanNetwork& network = plan->view()->model().network();
    EXPECT_EQ(network.ellipses.size(), 60u);  // the 61 points but the one held
    EXPECT_GE(network.ellipse_scale, 1);
    int marked = 0;
    for (std::size_t i = 0; i < network.vectors.size(); ++i) {
      const PlanVector& vector = network.vectors[i];
      if (vector.line == 1410 || vector.line == 1437) {
        EXPECT_TRUE(vector.flagged);
        EXPECT_NE(vector.reason.find("adjustment: |w| "), std::string::npos) << vector.reason;
        ++marked;
      }
      // Its tooltip gives the residual and w in the east/north/up frame at its first point,
      // as the report's JSON does (residual_enu, w_enu).
      if (vector.line == 1410) {
        const QString tip = plan->view()->vectorToolTipFor(i);
        EXPECT_TRUE(tip.contains("Residual E 0.0090 m, N 0.0048 m, U -0.1120 m; w E 1.46, N 0.53, U -6.27"))
            << tip.toStdString();
      }
    }
    EXPECT_EQ(marked, 2);
    EXPECT_TRUE(window->grab().save(QStringLiteral(TAMSEL_SCREENSHOT_DIR "/plan-adjustment.png")));
    ASSERT_TRUE(window->close());
  }
  EXPECT_TRUE(ReadBytes(SettingsFile()).replace('\r', "").contains("\nScale=\nAdjustNetwork=1\n"));
  const auto window = MakeWindow();
  EXPECT_TRUE(Find<QCheckBox>(*window, "cbAdjustNetwork")->isChecked());
}

}  // namespace
}  // namespace tamsel::testing
