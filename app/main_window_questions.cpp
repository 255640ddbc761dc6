// The main window's questions before a command replaces or writes over what the user has:
// unsaved input edits, hand edits to the output, a file changed on disk since it was read.
#include <QLineEdit>
#include <QTabWidget>

#include "app/line_editor.h"
#include "app/main_window.h"
#include "app/message_boxes.h"

namespace tamsel {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool TfTamsel::MayReplaceInput(const std::string& name) {
  if (mInputFile->isModified()) {
    // The edits go back to the file they came from; typed text to the file named in the box.
    const std::string target = origins_.input_file().empty() ? eInFN->text().toStdString() : origins_.input_file();
    const QString text = QStringLiteral(
                             "The input text has unsaved changes; reading %1 would replace them.\n"
                             "Save them to %2 first?")
                             .arg(Utf8(name), Utf8(target));
    switch (AskSaveDiscardCancel(this, QStringLiteral("Tamsel"), text)) {
      case QMessageBox::Save:
        if (!SaveInputText(target)) return false;
        break;
      case QMessageBox::Discard:
        break;
      default:
        return false;
    }
  }
  return MayReplaceOutputEdits(QStringLiteral("Reading ") + Utf8(name));
}

bool TfTamsel::MayReplaceOutputEdits(const QString& command) {
  if (!mOutFile->isModified() || output_edits_agreed_) return true;
  const std::string& from = origins_.output_name();
  const QString text =
      QStringLiteral(
          "The output shown%1 was edited by hand.\n%2 would replace it with a new pass's output, and the hand "
          "edits would be lost.")
          .arg(from.empty() ? QString() : QStringLiteral(" (from %1)").arg(Utf8(from)), command);
  if (AskDiscardCancel(this, QStringLiteral("Tamsel"), text) != QMessageBox::Discard) return false;
  output_edits_agreed_ = true;
  return true;
}

bool TfTamsel::MaySaveOverChanged(const std::string& name) {
  if (!input_stamp_ || StampOf(name) == input_stamp_) return true;
  const QString text = QStringLiteral(
                           "%1 has changed on disk since it was read (another program wrote it).\n"
                           "Reload it, discarding the edits here; overwrite it with the text here; or "
                           "cancel, keeping both?")
                           .arg(Utf8(name));
  switch (AskAboutChangedFile(this, QStringLiteral("Tamsel"), text)) {
    case ChangedFileChoice::kReload:
      eInFN->setText(Utf8(name));
      ReadInputFile();
      return false;
    case ChangedFileChoice::kOverwrite:
      return true;
    case ChangedFileChoice::kCancel:
      break;
  }
  return false;
}

void TfTamsel::OutputEdited() {
  // As the title's "*" shows unsaved input.
  const int page = PageControl1->indexOf(tsOutput);
  PageControl1->setTabText(page, mOutFile->isModified() ? QStringLiteral("Output *") : QStringLiteral("Output"));
}

}  // namespace tamsel
