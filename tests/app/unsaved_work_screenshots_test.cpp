// Pictures of the questions that keep the user's work and of the marks that show it, as a
// person sees them: the real boxes, answered Cancel.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include "app/height_calculator.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using UnsavedWorkScreenshots = WindowTest;

// Reads a sample file, then brings about each situation in turn and presses the button that raises
// the question, saving a picture of the dialog and closing it as Cancel. The steps build on one
// another: the edit typed for one question is still unsaved at the next, since Cancel must leave
// everything as it was. The last two checks confirm this for the output text and the file on disk.
TEST_F(UnsavedWorkScreenshots, OfTheQuestionsTheMarkAndTheCalculatorsOrigin) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  // The locale is part of each file name, so runs in different languages do not overwrite one
  // another's pictures.
  const QString prefix = folder + '/' + qEnvironmentVariable("LC_ALL", "default") + '-';
  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  const auto window = MakeWindow();
  window->show();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("site.rw5"));
  Find<QPushButton>(*window, "btReadFile")->click();
  ASSERT_TRUE(messages_.empty());
  // The real boxes from here on.
  SetQuestionHookForTesting({});
  SetChangedFileHookForTesting({});

  // Grabs the first dialog of the kind shown while command runs, then closes it as Cancel.
  const auto shoot = [&]<class Dialog>(Dialog*, const char* name, const std::function<void()>& command) {
    bool shot = false;
    // Set before the command, which does not return while its modal dialog is open; the timer then
    // fires inside the dialog's own event loop, where reject lets the command go on.
    QTimer::singleShot(0, window.get(), [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<Dialog*>(widget);
        if (!dialog || !dialog->isVisible()) continue;
        shot = dialog->grab().save(prefix + QString::fromLatin1(name));
        dialog->reject();
        return;
      }
    });
    command();
    EXPECT_TRUE(shot) << name;
  };
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  auto* input = Find<LineEditor>(*window, "mInputFile");
  auto* output = Find<LineEditor>(*window, "mOutFile");

  pages->setCurrentIndex(0);
  input->setCursorPos({40, 0});
  shoot(static_cast<HeightCalculatorDialog*>(nullptr), "add-rover-heights-at-caret.png", [&] {
    Find<QPushButton>(*window, "btAddRover")->click();
  });

  input->insertText(QStringLiteral("LS,HR2.0000\n"));
  shoot(static_cast<QMessageBox*>(nullptr), "read-with-unsaved-edits.png", [&] {
    Find<QPushButton>(*window, "btReadFile")->click();
  });

  // Lets the clock move on, so that the file's time differs from the one noted when it was read.
  QThread::msleep(20);
  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5") + "--changed elsewhere\n");
  shoot(static_cast<QMessageBox*>(nullptr), "save-over-a-changed-file.png", [&] {
    Find<QPushButton>(*window, "btSaveInputChanges")->click();
  });

  pages->setCurrentIndex(1);
  output->selectAll();
  output->insertText(QStringLiteral("x"));
  // Lets pending updates and repaints happen before the window is grabbed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->grab().save(prefix + QStringLiteral("output-edited-by-hand.png")));
  shoot(static_cast<QMessageBox*>(nullptr), "output-edited-by-hand-question.png", [&] {
    Find<QPushButton>(*window, "btWriteFile")->click();
  });
  shoot(static_cast<QMessageBox*>(nullptr), "process-over-hand-edits.png", [&] {
    Find<QPushButton>(*window, "btProcess")->click();
  });
  EXPECT_EQ(output->toPlainText(), "x");
  EXPECT_EQ(ReadBytes(Path("site.rw5")), Sample("survpc706-g0-g3-vectors.rw5") + "--changed elsewhere\n");
}

}  // namespace
}  // namespace tamsel::testing
