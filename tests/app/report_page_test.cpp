// The Report page: after the four pages, filled by every pass, sortable, and leading to the
// line of a finding on the Input page; pictures of it for people to look at.
#include "app/report_page.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using ReportPageTest = WindowTest;

QString Cell(const QTableView& table, int row, int column) {
  return table.model()->index(row, column).data().toString();
}
int Rows(const QTableView& table) { return table.model()->rowCount(); }

TEST_F(ReportPageTest, FilesWithoutGnssRecordsSayItOnThePageAndInTheLog) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    const char* file;
    QByteArray bytes;
  } cases[] = {
      {"empty.rw5", QByteArray()},
      {"survce161-traverse-cp1252.rw5", Sample("survce161-traverse-cp1252.rw5")},
  };
  const auto window = MakeWindow();
  window->resize(900, 600);
  window->show();
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  const QStringList titles = {"Input", "Output", "Settings", "Log", "Report", "Plan"};
  ASSERT_EQ(pages->count(), titles.size());
  for (int page = 0; page < titles.size(); ++page) EXPECT_EQ(pages->tabText(page), titles[page]);
  auto* table = window->findChild<QTableView*>(QStringLiteral("tbFindings"));
  ASSERT_NE(table, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(Path(c.file), c.bytes);
    Find<QLineEdit>(*window, "eInFN")->setText(Path(c.file));
    Find<QPushButton>(*window, "btReadFile")->click();
    ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
    ASSERT_GE(Rows(*table), 1);
    EXPECT_EQ(Cell(*table, 0, ReportPage::kKind), "no-gnss-records");
    EXPECT_EQ(Cell(*table, 0, ReportPage::kSeverity), "warning");
    EXPECT_EQ(Cell(*table, 0, ReportPage::kLine), "");  // the file as a whole
    // The binary bytes' NULs are a warning of their own (odd-text).
    const QString warnings = c.bytes.contains('\0') ? QStringLiteral("2 warnings") : QStringLiteral("1 warning");
    const QString summary =
        QString::fromLatin1(c.file) + ": 0 bases, 0 rovers, 0 vectors; " + warnings + ": no-gnss-records";
    EXPECT_TRUE(LogTail(*window, 3)[0].startsWith(summary)) << LogTail(*window, 3)[0].toStdString();
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lReportSummary"))->text().startsWith(summary));
    pages->setCurrentIndex(4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/report-") + QString::fromLatin1(c.file) +
                                    QStringLiteral(".png")));
  }
}

TEST_F(ReportPageTest, SortsAndLeadsToTheLineOnTheInputPage) {
  WriteBytes(Path("cube.rw5"), Sample("stonex-cube-a-fixture-bl-vectors.rw5"));
  const auto window = MakeWindow();
  window->resize(900, 600);
  window->show();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("cube.rw5"));
  Find<QPushButton>(*window, "btReadFile")->click();
  ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
  auto* table = window->findChild<QTableView*>(QStringLiteral("tbFindings"));
  ASSERT_NE(table, nullptr);
  ASSERT_GT(Rows(*table), 3);
  // By line first, as numbers: 9 before 10.
  for (int row = 1; row < Rows(*table); ++row) {
    EXPECT_LE(Cell(*table, row - 1, ReportPage::kLine).toLongLong(), Cell(*table, row, ReportPage::kLine).toLongLong());
  }
  table->sortByColumn(ReportPage::kSeverity, Qt::AscendingOrder);
  EXPECT_EQ(Cell(*table, 0, ReportPage::kSeverity), "warning");
  EXPECT_EQ(Cell(*table, Rows(*table) - 1, ReportPage::kSeverity), "note");
  EXPECT_FALSE(Find<LineEditor>(*window, "mReportChecks")->toPlainText().isEmpty());

  // The baselines passed over are at line 14 onwards.
  int row = 0;
  while (row < Rows(*table) && !Cell(*table, row, ReportPage::kText).startsWith("\"BL\"")) ++row;
  ASSERT_LT(row, Rows(*table));
  ASSERT_EQ(Cell(*table, row, ReportPage::kLine), "14");
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  pages->setCurrentIndex(4);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->grab().save(QStringLiteral(TAMSEL_SCREENSHOT_DIR "/report-stonex-cube.png")));
  emit table->doubleClicked(table->model()->index(row, ReportPage::kKind));
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* input = Find<LineEditor>(*window, "mInputFile");
  EXPECT_EQ(input->selectionStart(), input->OffsetOf({13, 0}));
  EXPECT_EQ(input->selectionEnd(), input->OffsetOf({13, input->lineText(13).size()}));
  EXPECT_TRUE(input->lineText(13).startsWith("BL,"));
}

}  // namespace
}  // namespace tamsel::testing
