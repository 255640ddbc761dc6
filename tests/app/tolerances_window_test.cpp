// The report's tolerances on the Settings page: they reach the report, the settings keep them,
// and one that does not read stops the pass with its cause.
#include <QLineEdit>
#include <QPushButton>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using TolerancesWindow = WindowTest;

// Types tolerances into the settings fields, runs a pass with btProcess and reads the result from
// the report's checks, then closes the window and looks for the values in the settings file and in
// a second window. The first window lives in a block of its own, so it is gone before the file is
// read.
void Click(const TfTamsel& window, const char* button) { WindowTest::Find<QPushButton>(window, button)->click(); }

TEST_F(TolerancesWindow, ReachTheReportAndAreKept) {
  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  {
    const auto window = MakeWindow();
    window->show();
    auto* loop = Find<QLineEdit>(*window, "eTolerance_loop");
    auto* level = Find<QLineEdit>(*window, "eTolerance_w_test_level");
    EXPECT_EQ(loop->text(), "");
    // The field is empty and only hints at the default; the pass uses that default, which the
    // report prints as 0.0300 m.
    EXPECT_EQ(loop->placeholderText(), "0.03");
    Find<QLineEdit>(*window, "eInFN")->setText(Path("site.rw5"));
    Click(*window, "btReadFile");
    ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
    auto* checks = Find<LineEditor>(*window, "mReportChecks");
    EXPECT_TRUE(checks->toPlainText().contains("exceed 0.0300 m + 5.0 ppm")) << checks->toPlainText().toStdString();

    loop->setText("0.25");
    level->setText("0.01");
    Click(*window, "btProcess");
    ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
    EXPECT_TRUE(checks->toPlainText().contains("exceed 0.2500 m + 5.0 ppm")) << checks->toPlainText().toStdString();

    loop->setText("wide");
    Click(*window, "btProcess");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_.front().contains("Settings: the tolerance loop = wide: a length in metres above 0"))
        << messages_.front().toStdString();
    messages_.clear();
    // A value that reads is put back before closing, as this is the one expected in the file.
    loop->setText("0.25");
    ASSERT_TRUE(window->close());
  }
  const QString saved = ReadBytes(SettingsFile()).replace('\r', "");
  // The ppm field was never filled in, so it is kept as empty and not as the 5.0 in use. Carriage
  // returns were removed above, so the match holds with either line end.
  EXPECT_TRUE(saved.contains("\nLoopTolerance=0.25\nLoopPpm=\nWTestLevel=0.01\n")) << saved.toStdString();
  const auto window = MakeWindow();
  EXPECT_EQ(Find<QLineEdit>(*window, "eTolerance_loop")->text(), "0.25");
  EXPECT_EQ(Find<QLineEdit>(*window, "eTolerance_w_test_level")->text(), "0.01");
}

}  // namespace
}  // namespace tamsel::testing
