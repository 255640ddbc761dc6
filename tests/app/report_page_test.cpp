// The Report page: after the four pages, filled by every pass, sortable, and leading to the
// line of a finding on the Input page; pictures of it for people to look at.
#include "app/report_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <nlohmann/json.hpp>

#include "app/plan_view.h"
#include "test_data.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using ReportPageTest = WindowTest;

// Reads through the view's own model, so row counts in the order now shown: after a sort the same
// number can mean another finding. An index outside the table gives an empty string.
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
    // Compared as numbers, since as text "10" would come before "9". An empty cell, a finding on
    // the file as a whole, converts to 0 and so belongs at the top.
    EXPECT_LE(Cell(*table, row - 1, ReportPage::kLine).toLongLong(), Cell(*table, row, ReportPage::kLine).toLongLong());
  }
  // Ascending puts warnings before notes, which is not the alphabetical order of the two words.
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
  // The signal is emitted directly, without a mouse. The row was found after the sort by severity,
  // so the jump must follow the finding shown there, not its place in the first order.
  emit table->doubleClicked(table->model()->index(row, ReportPage::kKind));
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* input = Find<LineEditor>(*window, "mInputFile");
  EXPECT_EQ(input->selectionStart(), input->OffsetOf({13, 0}));
  EXPECT_EQ(input->selectionEnd(), input->OffsetOf({13, input->lineText(13).size()}));
  EXPECT_TRUE(input->lineText(13).startsWith("BL,"));
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

class ReportRows : public WindowTest {
 protected:
  // Reads a sample under its own name, so that the window's report names the file as the
  // converter's does.
  std::unique_ptr<TfTamsel> WindowWithSample(const char* sample, QSize size) {
    WriteBytes(Path(sample), Sample(sample));
    auto window = MakeWindow();
    window->resize(size);
    window->show();
    Find<QLineEdit>(*window, "eInFN")->setText(Path(sample));
    Find<QPushButton>(*window, "btReadFile")->click();
    return window;
  }
};

int RowOfKind(const QTableView& table, const QString& kind) {
  for (int row = 0; row < Rows(table); ++row) {
    if (Cell(table, row, ReportPage::kKind) == kind) return row;
  }
  return -1;
}

// The table's rows as the headline counts them: warning and note findings, and flagged checks.
struct Counted {
  int warnings = 0, notes = 0, checks = 0;
};
Counted RowCounts(const QTableView& table) {
  Counted counted;
  for (int row = 0; row < Rows(table); ++row) {
    const QString kind = Cell(table, row, ReportPage::kKind);
    if (kind == "repeat-group" || kind == "vector-check" || kind == "loop-closure") {
      ++counted.checks;
    } else {
      (Cell(table, row, ReportPage::kSeverity) == "warning" ? counted.warnings : counted.notes) += 1;
    }
  }
  return counted;
}

TEST_F(ReportRows, FlaggedChecksAreRowsCountedAsTheHeadlineCountsThem) {
  const auto window = WindowWithSample("survpc706-g0-g3-vectors.rw5", {520, 534});
  ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
  auto* table = window->findChild<QTableView*>(QStringLiteral("tbFindings"));
  auto* page = window->findChild<ReportPage*>(QStringLiteral("tsReport"));
  const auto [warnings, notes, checks] = RowCounts(*table);
  // The headline counts the findings by severity, then the flagged checks no cause explains.
  const QString summary = window->findChild<QLabel*>(QStringLiteral("lReportSummary"))->text();
  EXPECT_TRUE(summary.contains(
      QStringLiteral("; %1 warnings, %2 notes; flagged: %3 repeat groups\n").arg(warnings).arg(notes).arg(checks)))
      << summary.toStdString() << " for " << warnings << ", " << notes << " and " << checks;
  EXPECT_GT(checks, 0);  // the flagged checks, not only the findings

  // A flagged repeat group: a row of its own, its lines listed, the sentence whole in the pane
  // below. (The flagged loop of 5201 is counted under its reused name, and is no row.)
  const int loop = RowOfKind(*table, "repeat-group");
  ASSERT_GE(loop, 0);
  EXPECT_EQ(Cell(*table, loop, ReportPage::kSeverity), "warning");
  EXPECT_TRUE(Cell(*table, loop, ReportPage::kText).startsWith("The marks ")) << Cell(*table, loop, 3).toStdString();
  page->selectRow(loop);
  auto* detail = Find<QPlainTextEdit>(*window, "mReportDetail");
  EXPECT_TRUE(detail->toPlainText().contains(Cell(*table, loop, ReportPage::kText)));
  EXPECT_TRUE(detail->toPlainText().contains("Lines "));

  // Filtered by severity, then by kind; every kind the rows have is offered.
  auto* severity = Find<QComboBox>(*window, "cbReportSeverity");
  auto* kind = Find<QComboBox>(*window, "cbReportKind");
  severity->setCurrentIndex(severity->findText("note"));
  ASSERT_EQ(Rows(*table), notes);
  for (int row = 0; row < Rows(*table); ++row) EXPECT_EQ(Cell(*table, row, ReportPage::kSeverity), "note");
  severity->setCurrentIndex(0);
  for (const char* name : {"repeat-group", "vector-check", "loop-closure"}) {
    SCOPED_TRACE(name);
    const int item = kind->findText(name);
    if (item < 0) continue;
    kind->setCurrentIndex(item);
    ASSERT_GT(Rows(*table), 0);
    for (int row = 0; row < Rows(*table); ++row) EXPECT_EQ(Cell(*table, row, ReportPage::kKind), name);
  }
  EXPECT_GE(kind->findText("repeat-group"), 0);
  kind->setCurrentIndex(0);
  EXPECT_EQ(Rows(*table), warnings + notes + checks);

  // Sorted by kind, the checks sort among the findings.
  table->sortByColumn(ReportPage::kKind, Qt::AscendingOrder);
  for (int row = 1; row < Rows(*table); ++row) {
    EXPECT_LE(Cell(*table, row - 1, ReportPage::kKind), Cell(*table, row, ReportPage::kKind));
  }
}

TEST_F(ReportRows, ACheckLeadsToItsLineAndToThePlan) {
  const auto window = WindowWithSample("survpc706-g0-g3-vectors.rw5", {520, 534});
  auto* table = window->findChild<QTableView*>(QStringLiteral("tbFindings"));
  auto* page = window->findChild<ReportPage*>(QStringLiteral("tsReport"));
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  // Adjusted, the two vectors of the reused name 5201 are rows that lead to their G1 lines.
  Find<QCheckBox>(*window, "cbAdjustNetwork")->setChecked(true);
  Find<QPushButton>(*window, "btProcess")->click();
  const int check = RowOfKind(*table, "adjusted-vector");
  ASSERT_GE(check, 0);
  const qsizetype line = Cell(*table, check, ReportPage::kLine).section(' ', 0, 0).toLongLong();
  ASSERT_GT(line, 0);
  pages->setCurrentWidget(page);
  emit table->doubleClicked(table->model()->index(check, ReportPage::kText));
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* input = Find<LineEditor>(*window, "mInputFile");
  EXPECT_EQ(input->selectionStart(), input->OffsetOf({line - 1, 0}));

  // "Show on plan": the Plan page, centred on the vector of that line.
  pages->setCurrentWidget(page);
  page->selectRow(check);
  auto* show = Find<QPushButton>(*window, "btReportShowOnPlan");
  ASSERT_TRUE(show->isEnabled());
  show->click();
  ASSERT_EQ(pages->currentWidget(), Find<QWidget>(*window, "tsPlan"));
  auto* view = Find<PlanView>(*window, "PlanView");
  const PlanModel& model = view->model();
  const auto shows = [&](std::int64_t at_line) {
    PlanExtent ends;
    // The ends of the vector at the row's first line.
    const auto add = [&](std::size_t at) {
      const PlanPixel pixel = view->transform().ToPixel(model.positions()[at]);
      EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(QPointF(pixel.x, pixel.y)));
      ends.Add(model.positions()[at]);
    };
    for (const PlanVector& vector : model.network().vectors) {
      if (vector.line != at_line) continue;
      for (std::size_t end : {vector.from, vector.to}) add(end);
    }

    ASSERT_FALSE(ends.empty());
    // In the middle of the view, to a pixel or two.
    const PlanPixel middle = view->transform().ToPixel(ends.middle());
    EXPECT_NEAR(static_cast<double>(middle.x), view->width() / 2.0, 2.0);
    EXPECT_NEAR(static_cast<double>(middle.y), view->height() / 2.0, 2.0);
  };
  shows(line);
  EXPECT_FALSE(view->isFitted());
  // A maximised window frames it still.
  window->resize(1280, 800);
  QCoreApplication::processEvents();
  shows(line);
}

// Save Report... writes what the converter's --report and --report-json write.
TEST_F(ReportRows, SavedReportsAreTheConvertersReports) {
  const char* sample = "survpc706-g0-g3-vectors.rw5";
  const auto window = WindowWithSample(sample, {520, 534});
  auto* page = window->findChild<ReportPage*>(QStringLiteral("tsReport"));
  ASSERT_TRUE(page->saveReportTo(Path("window.txt")));
  ASSERT_TRUE(page->saveReportTo(Path("window.json")));
  EXPECT_TRUE(LogTail(*window, 1)[0].endsWith("window.json"));
  QProcess converter;
  converter.setWorkingDirectory(Path(""));
  converter.start(QStringLiteral(TAMSEL_TEST_CONVERTER),
                  {QStringLiteral("--report"), QStringLiteral("--report-json"), QString::fromLatin1(sample)});
  ASSERT_TRUE(converter.waitForFinished(60000));
  ASSERT_EQ(converter.exitCode(), 0) << converter.readAllStandardError().toStdString();
  const QString base = Path("survpc706-g0-g3-vectors");
  // Alike but for the record of the conversion: the program, and the converter's report options.
  const auto before_record = [](const QByteArray& text) { return text.left(text.indexOf("\nConversion\n")); };
  EXPECT_EQ(before_record(ReadBytes(Path("window.txt"))), before_record(ReadBytes(base + ".report.txt")));
  EXPECT_TRUE(ReadBytes(Path("window.txt")).contains("\nProgram: tamsel "));
  const auto without_record = [](const QByteArray& text) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text.toStdString());
    EXPECT_EQ(json["conversion"]["datum"], "WGS84");
    json.erase("conversion");
    return json.dump();
  };
  EXPECT_EQ(without_record(ReadBytes(Path("window.json"))), without_record(ReadBytes(base + ".report.json")));
  // A folder that does not exist: a message naming it, nothing written.
  EXPECT_FALSE(page->saveReportTo(Path("missing/report.txt")));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains("missing/report.txt")) << messages_[0].toStdString();
  EXPECT_EQ(message_kinds_[0], MessageKind::kFailure);
}

// Pictures at the default size and maximised, a flagged check selected.
// On every field sample the headline's counts are the converter's summary line's, and the
// table holds a row for each finding and each flagged check they count.
TEST_F(ReportRows, TheHeadlineCountsWhatTheConverterAndTheTableCount) {
  for (const std::string_view name : testing::kFieldSamples) {
    const std::string sample(name);
    SCOPED_TRACE(sample);
    const auto window = WindowWithSample(sample.c_str(), {520, 534});
    const QString headline =
        window->findChild<QLabel*>(QStringLiteral("lReportSummary"))->text().section(QLatin1Char('\n'), 0, 0);
    QProcess converter;
    converter.setWorkingDirectory(Path(""));
    converter.start(QStringLiteral(TAMSEL_TEST_CONVERTER),
                    {QStringLiteral("--stdout"), QString::fromStdString(sample)});
    converter.setStandardOutputFile(QProcess::nullDevice());
    ASSERT_TRUE(converter.waitForFinished(60000));
    const QString summary =
        QString::fromUtf8(converter.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
    // What follows "NAME: ", up to the converter's hint in parentheses.
    const auto counts = [&](const QString& line) {
      return line
          .mid(line.indexOf(QString::fromStdString(sample) + QStringLiteral(": ")) +
               static_cast<qsizetype>(sample.size()) + 2)
          .section(QStringLiteral(" ("), 0, 0);
    };
    ASSERT_TRUE(headline.contains(QString::fromStdString(sample) + QStringLiteral(": "))) << headline.toStdString();
    EXPECT_TRUE(counts(headline).contains(QStringLiteral("warning"))) << headline.toStdString();
    EXPECT_EQ(counts(headline).toStdString(), counts(summary).toStdString()) << summary.toStdString();

    auto* table = window->findChild<QTableView*>(QStringLiteral("tbFindings"));
    const auto [warnings, notes, checks] = RowCounts(*table);
    const QString said = counts(headline);
    const auto number_before = [&](const QString& word) {
      const QRegularExpression pattern(QStringLiteral("(\\d+) ") + word);
      int total = 0;
      for (auto it = pattern.globalMatch(said); it.hasNext();) total += it.next().captured(1).toInt();
      return total;
    };
    EXPECT_EQ(warnings, number_before(QStringLiteral("warnings?"))) << said.toStdString();
    EXPECT_EQ(notes, number_before(QStringLiteral("notes?"))) << said.toStdString();
    EXPECT_EQ(checks, number_before(QStringLiteral("(?:repeat groups?|vector checks?|loops?)"))) << said.toStdString();
  }
}

TEST_F(ReportRows, Screenshots) {
  for (const char* sample : {"survpc706-g0-g3-vectors.rw5", "survx4-argentina-crlf.rw5"}) {
    for (const bool maximised : {false, true}) {
      SCOPED_TRACE(sample);
      const auto window = WindowWithSample(sample, {520, 534});
      if (maximised) window->showMaximized();
      auto* table = window->findChild<QTableView*>(QStringLiteral("tbFindings"));
      auto* page = window->findChild<ReportPage*>(QStringLiteral("tsReport"));
      Find<QTabWidget>(*window, "PageControl1")->setCurrentWidget(page);
      int row = RowOfKind(*table, "vector-check");
      if (row < 0) row = RowOfKind(*table, "loop-closure");
      if (row < 0) row = RowOfKind(*table, "repeat-group");
      ASSERT_GE(row, 0) << "no flagged check";
      page->selectRow(row);
      QCoreApplication::processEvents();
      const QString name = QStringLiteral(TAMSEL_SCREENSHOT_DIR "/report-rows-%1-%2.png")
                               .arg(QString::fromLatin1(sample).section('.', 0, 0),
                                    maximised ? QStringLiteral("maximised") : QStringLiteral("520x534"));
      EXPECT_TRUE(window->grab().save(name));
    }
  }
}

}  // namespace
}  // namespace tamsel::testing
