// The Report page: a summary line, the findings table and the checks' text.
#include "app/report_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace tamsel {
namespace {

// Builds the page once in the constructor and afterwards only refills it. The summary label stands
// above a splitter holding the findings table and the read-only checks editor, and ShowReport
// hands each of the three its part of a report. In the other direction, a double-click in the
// table asks the model for the row's line number, which leaves the page as lineChosen.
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
  // Set before the header is sized below: the header has no sections until a model supplies
  // columns.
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
  // Widths come from sample texts measured in the table's font, so no rows need to be read; the
  // last column takes what is left.
  columns->resizeSection(kKind, metrics.horizontalAdvance(QStringLiteral("vector-without-covariance")) + 16);
  columns->resizeSection(kSeverity, metrics.horizontalAdvance(QStringLiteral("Severity")) + 24);
  columns->resizeSection(kLine, metrics.horizontalAdvance(QStringLiteral("10,000,000")) + 8);
  columns->setStretchLastSection(true);
  findings_->setSortingEnabled(true);
  // Enabling sorting sorts at once by the header's current indicator, so the starting order is set
  // after it.
  findings_->sortByColumn(kLine, Qt::AscendingOrder);
  connect(findings_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The model is attached without a proxy, so the clicked row is the model's own row in any sort
    // order.
    const std::int64_t line = model_->LineAt(index.row());
    if (line > 0) emit lineChosen(line);
  });

  checks_ = new LineEditor(this);
  checks_->setObjectName(QStringLiteral("mReportChecks"));
  checks_->setReadOnly(true);
  checks_->setUndoRedoEnabled(false);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(findings_);
  split->addWidget(checks_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->addWidget(summary_);
  column->addWidget(split, 1);
}

// Must run on the window's thread, as it changes widgets; checks arrives already split and is
// moved on.
void ReportPage::ShowReport(const QualityReport& report, LineEditor::SplitText checks) {
  summary_->setText(Utf8(SummaryLine(report)));
  model_->SetFindings(report.findings);
  checks_->setSplitText(std::move(checks));
}

}  // namespace tamsel
