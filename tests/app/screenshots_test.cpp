// Pictures of the window's four pages and of the window after processing a real file, for
// people to look at.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using Screenshots = WindowTest;

TEST_F(Screenshots, OfEveryPageAndAfterProcessing) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString prefix = folder + '/' + qEnvironmentVariable("LC_ALL", "default") + '-';
  const auto window = MakeWindow();
  window->show();
  QCoreApplication::processEvents();
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  const auto save = [&](const QString& name) {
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
  save("processed.png");
  pages->setCurrentIndex(0);
  save("processed-input.png");
}

}  // namespace
}  // namespace tamsel::testing
