// The manual and the About box.
#include "app/about_and_manual.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

#include "app/manual_text.h"
#include "util/version.h"

namespace tamsel {
namespace {

// Builds two dialogs for a caller to show. Both builders take the same path: Dialog makes the bare
// window, the builder puts one text widget in a column, and AddCloseButton adds the button row
// below it. The dialog is parent to its widgets, so they go when it deletes itself on closing, and
// a pointer kept past that point dangles.
QDialog* Dialog(QWidget* parent, const char* name, const QString& title) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

void AddCloseButton(QDialog* dialog, QVBoxLayout* column) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // Close has the reject role, so a click on it arrives as rejected; reject then ends the dialog,
  // which also honours the delete-on-close attribute.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
}

}  // namespace

QDialog* MakeManualWindow(QWidget* parent) {
  QDialog* dialog = Dialog(parent, "manualWindow", QStringLiteral("Tamsel manual"));
  auto* text = new QTextBrowser(dialog);
  text->setObjectName(QStringLiteral("manualText"));
  // Without this the browser widget would try to load a clicked web link as its own next page.
  text->setOpenExternalLinks(true);
  text->setMarkdown(QString::fromUtf8(UserManualMarkdown()));
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(text);
  AddCloseButton(dialog, column);
  dialog->resize(640, 600);
  return dialog;
}

QDialog* MakeAboutBox(QWidget* parent) {
  QDialog* dialog = Dialog(parent, "aboutBox", QStringLiteral("About Tamsel"));
  const QString version = QString::fromStdString(VersionField(3, false));
  // The commit names the build exactly, for a report of a problem.
  const QString build =
      QStringLiteral("Commit %1. Built with Qt %2, running with Qt %3.")
          .arg(QString::fromStdString(BuildCommit()), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
  auto* text = new QLabel(dialog);
  text->setObjectName(QStringLiteral("aboutText"));
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  // Both values are escaped because the label reads its text as HTML. One arg call fills both
  // places at once, so a percent sign in the version can't be taken for a placeholder.
  text->setText(QStringLiteral("<h3>Tamsel %1</h3>"
                               "<p>Reads RW5 raw data files from GNSS data collectors and writes GPS vector "
                               "files for a least-squares network adjustment.</p>"
                               "<p>%2</p>"
                               "<p>Copyright (c) the Tamsel developers.<br>"
                               "MIT licence: free to use, copy, change and pass on, without warranty.</p>")
                    .arg(version.toHtmlEscaped(), build.toHtmlEscaped()));
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(text);
  AddCloseButton(dialog, column);
  dialog->setMinimumWidth(360);
  return dialog;
}

}  // namespace tamsel
