// The Report page: a summary line, the findings table and the checks' text.
#include "app/report_page.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/quality/report_text.h"

namespace tamsel {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Sorts by the number it holds, not by its text: line 10 after line 9, the file's own (shown
// blank) first.
class NumberItem : public QTableWidgetItem {
 public:
  explicit NumberItem(std::int64_t value)
      : QTableWidgetItem(value > 0 ? QString::number(value) : QString()), value_(value) {
    setData(Qt::UserRole, static_cast<qlonglong>(value));
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    return value_ < other.data(Qt::UserRole).toLongLong();
  }

 private:
  std::int64_t value_;
};

// Warnings before notes when sorted by severity.
class SeverityItem : public QTableWidgetItem {
 public:
  explicit SeverityItem(Severity severity) : QTableWidgetItem(Utf8(SeverityName(severity))) {
    setData(Qt::UserRole, severity == Severity::kWarning ? 0 : 1);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
  }
};

}  // namespace

ReportPage::ReportPage(QWidget* parent) : QWidget(parent) {
  summary_ = new QLabel(QStringLiteral("No file processed yet."), this);
  summary_->setObjectName(QStringLiteral("lReportSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  findings_ = new QTableWidget(0, 4, this);
  findings_->setObjectName(QStringLiteral("tbFindings"));
  findings_->setHorizontalHeaderLabels(
      {QStringLiteral("Kind"), QStringLiteral("Severity"), QStringLiteral("Line"), QStringLiteral("Finding")});
  findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
  findings_->setSelectionMode(QAbstractItemView::SingleSelection);
  findings_->setWordWrap(true);
  findings_->setSortingEnabled(true);
  findings_->verticalHeader()->setVisible(false);
  findings_->horizontalHeader()->setStretchLastSection(true);
  findings_->horizontalHeader()->setSectionResizeMode(kText, QHeaderView::Stretch);
  connect(findings_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const QTableWidgetItem* line = findings_->item(row, kLine);
    if (line != nullptr && line->data(Qt::UserRole).toLongLong() > 0) {
      emit lineChosen(line->data(Qt::UserRole).toLongLong());
    }
  });

  checks_ = new QPlainTextEdit(this);
  checks_->setObjectName(QStringLiteral("mReportChecks"));
  checks_->setReadOnly(true);
  checks_->setLineWrapMode(QPlainTextEdit::NoWrap);
  checks_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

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

void ReportPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  findings_->resizeRowsToContents();
}

void ReportPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) findings_->resizeRowsToContents();
}

void ReportPage::ShowReport(const QualityReport& report) {
  summary_->setText(Utf8(SummaryLine(report)));
  findings_->setSortingEnabled(false);  // rows filled in place, then sorted once
  findings_->clearContents();
  findings_->setRowCount(static_cast<int>(report.findings.size()));
  for (int row = 0; row < findings_->rowCount(); ++row) {
    const Finding& f = report.findings[static_cast<std::size_t>(row)];
    findings_->setItem(row, kKind, new QTableWidgetItem(Utf8(FindingKindName(f.kind))));
    findings_->setItem(row, kSeverity, new SeverityItem(f.severity));
    findings_->setItem(row, kLine, new NumberItem(f.line));
    auto* text = new QTableWidgetItem(Utf8(f.text));
    text->setToolTip(Utf8(f.text));
    findings_->setItem(row, kText, text);
  }
  findings_->setSortingEnabled(true);
  findings_->sortByColumn(kLine, Qt::AscendingOrder);
  findings_->resizeColumnToContents(kKind);
  findings_->resizeColumnToContents(kSeverity);
  findings_->resizeColumnToContents(kLine);
  findings_->resizeRowsToContents();
  checks_->setPlainText(Utf8(ChecksText(report)));
}

}  // namespace tamsel
