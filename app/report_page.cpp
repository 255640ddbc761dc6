// The Report page: a summary line, the findings table and the checks' text.
#include "app/report_page.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/adjustment/adjustment_result.h"
#include "engine/adjustment/adjustment_text.h"

namespace tamsel {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

ReportPage::ReportPage(QWidget* parent) : QWidget(parent) {
  summary_ = new QLabel(QStringLiteral("No file processed yet."), this);
  summary_->setObjectName(QStringLiteral("lReportSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  model_ = new FindingsModel(this);
  findings_ = new QTableView(this);
  findings_->setObjectName(QStringLiteral("tbFindings"));
  findings_->setModel(model_);
  findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
  findings_->setSelectionMode(QAbstractItemView::SingleSelection);
  // One line a row, the whole sentence in its tooltip: rows of one height cost nothing to lay
  // out, however many findings there are.
  findings_->setWordWrap(false);
  findings_->setTextElideMode(Qt::ElideRight);
  findings_->verticalHeader()->setVisible(false);
  findings_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  findings_->verticalHeader()->setDefaultSectionSize(findings_->fontMetrics().height() + 6);
  QHeaderView* columns = findings_->horizontalHeader();
  const QFontMetrics metrics = findings_->fontMetrics();
  columns->resizeSection(kKind, metrics.horizontalAdvance(QStringLiteral("vector-without-covariance")) + 16);
  columns->resizeSection(kSeverity, metrics.horizontalAdvance(QStringLiteral("Severity")) + 24);
  columns->resizeSection(kLine, metrics.horizontalAdvance(QStringLiteral("10,000,000")) + 8);
  columns->resizeSection(kText, metrics.horizontalAdvance(QStringLiteral("x")) * 72);
  columns->setStretchLastSection(true);
  findings_->setSortingEnabled(true);
  findings_->sortByColumn(kLine, Qt::AscendingOrder);
  connect(findings_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const std::int64_t line = model_->LineAt(index.row());
    if (line > 0) emit lineChosen(line);
  });

  flagged_ = new QTableWidget(0, 4, this);
  flagged_->setObjectName(QStringLiteral("tbFlaggedVectors"));
  flagged_->setHorizontalHeaderLabels({QStringLiteral("Flagged vector"),
                                       QStringLiteral("Line"),
                                       QStringLiteral("Largest |w|"),
                                       QStringLiteral("Test")});
  flagged_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  flagged_->setSelectionBehavior(QAbstractItemView::SelectRows);
  flagged_->setSelectionMode(QAbstractItemView::SingleSelection);
  flagged_->verticalHeader()->setVisible(false);
  flagged_->horizontalHeader()->setStretchLastSection(true);
  flagged_->setVisible(false);
  connect(flagged_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const std::int64_t line = flagged_->item(row, 1)->data(Qt::UserRole).toLongLong();
    if (line > 0) emit lineChosen(line);
  });

  checks_ = new LineEditor(this);
  checks_->setObjectName(QStringLiteral("mReportChecks"));
  checks_->setReadOnly(true);
  checks_->setUndoRedoEnabled(false);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(findings_);
  split->addWidget(flagged_);
  split->addWidget(checks_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setStretchFactor(2, 2);
  split->setChildrenCollapsible(false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->addWidget(summary_);
  column->addWidget(split, 1);
}

void ReportPage::ShowReport(const QualityReport& report, LineEditor::SplitText checks) {
  QString summary = Utf8(SummaryLine(report));
  if (report.adjustment) {
    summary += QLatin1Char('\n') + Utf8(AdjustmentSummaryLine(*report.adjustment));
    const std::string verdict = AdjustmentVerdictLine(*report.adjustment);
    if (!verdict.empty()) summary += QLatin1Char('\n') + Utf8(verdict);
  }
  if (report.repeat_precision.Enough()) {
    summary += QLatin1Char('\n') +
               Utf8("Repeat occupations: " +
                    VerdictSentence(JudgePrecisions(report.repeat_precision.sigma0, 1, report.repeat_precision.passed),
                                    "the repeat occupations") +
                    ".");
  }
  summary_->setText(summary);
  model_->SetFindings(report.findings);
  ShowFlagged(report.adjustment.get());
  checks_->setSplitText(std::move(checks));
}

void ReportPage::ShowFlagged(const AdjustmentResult* adjustment) {
  flagged_->setRowCount(0);
  std::vector<const AdjustedVector*> rows;
  if (adjustment != nullptr) {
    for (const AdjustedVector& vector : adjustment->vectors) {
      if (vector.flagged) rows.push_back(&vector);
    }
  }
  // The worst first, as the snooping would take them.
  std::stable_sort(rows.begin(), rows.end(), [](const AdjustedVector* a, const AdjustedVector* b) {
    return a->LargestW() > b->LargestW();
  });
  flagged_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const AdjustedVector& vector = *rows[static_cast<std::size_t>(row)];
    auto* line = new QTableWidgetItem(QString::number(vector.line));
    line->setData(Qt::UserRole, static_cast<qlonglong>(vector.line));
    flagged_->setItem(row, 0, new QTableWidgetItem(Utf8(vector.from) + QLatin1Char('-') + Utf8(vector.to)));
    flagged_->setItem(row, 1, line);
    flagged_->setItem(row, 2, new QTableWidgetItem(QString::number(vector.LargestW(), 'f', 2)));
    flagged_->setItem(row, 3, new QTableWidgetItem(QString::number(vector.test, 'f', 2)));
  }
  flagged_->setVisible(adjustment != nullptr);
}

}  // namespace tamsel
