// Pictures of the window's four pages and of the window after processing a real file, for
// people to look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using Screenshots = WindowTest;

TEST_F(Screenshots, OfEveryPageAndAfterProcessing) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  // Keeps runs under different locales apart: LC_ALL=C gives C-input.png, and an unset variable
  // default-input.png.
  const QString prefix = folder + '/' + qEnvironmentVariable("LC_ALL", "default") + '-';
  const auto window = MakeWindow();
  window->show();
  QCoreApplication::processEvents();
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  const auto save = [&](const QString& name) {
    // Lets a page change be laid out and painted before the window is grabbed.
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    EXPECT_EQ(picture.size(), window->size());
    EXPECT_TRUE(picture.save(prefix + name)) << (prefix + name).toStdString();
  };
  const char* names[] = {"input.png", "output.png", "settings.png", "log.png"};
  for (int page = 0; page < 4; ++page) {
    pages->setCurrentIndex(page);
    save(QString::fromLatin1(names[page]));
  }

  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  Find<QLineEdit>(*window, "eInFN")->setText(Path("site.rw5"));
  Find<QPushButton>(*window, "btReadFile")->click();
  ASSERT_TRUE(messages_.empty());
  // No page is chosen first, so this shows the one the read leaves in front.
  save("processed.png");
  pages->setCurrentIndex(0);
  save("processed-input.png");

  // The question before Process writes under another name, as the user sees it.
  SetTextQuestionHookForTesting({});
  // The text came from site.rw5, so this name makes Process ask.
  Find<QLineEdit>(*window, "eInFN")->setText(Path("other.rw5"));
  bool asked = false;
  // Set before the click, because the click does not return while the box is open. The timer fires
  // in the box's own event loop, takes the picture and rejects the box, which lets the click
  // finish.
  QTimer::singleShot(0, window.get(), [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || box->objectName() != QStringLiteral("TextQuestion") || !box->isVisible()) continue;
      asked = true;
      EXPECT_TRUE(box->grab().save(prefix + QStringLiteral("question.png")));
      box->reject();
    }
  });
  Find<QPushButton>(*window, "btProcess")->click();
  EXPECT_TRUE(asked);
  // Rejecting the question must leave no output file under the new name.
  EXPECT_FALSE(QFileInfo::exists(Path("other.gps")));
}

}  // namespace
}  // namespace tamsel::testing
