// The Output, Report and Plan pages say when their results were made with settings changed
// since, until the next pass.
#include <algorithm>
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using StaleResults = WindowTest;

// Drives a real window through its widgets, found by object name: a file is read, then one setting
// at a time is changed, the label must show on all three pages, and a press of btProcess must hide
// it again. The labels are looked up anew for every check, and both predicates fail when one is
// missing. Each round relies on the pass of the round before having hidden the labels.
void Click(const TfTamsel& window, const char* button) { WindowTest::Find<QPushButton>(window, button)->click(); }

// The line on each of the three pages, in their order.
std::vector<QLabel*> StaleLines(const TfTamsel& window) {
  std::vector<QLabel*> lines;
  for (const char* page : {"tsOutput", "tsReport", "tsPlan"}) {
    auto* line = window.findChild<QWidget*>(QString::fromLatin1(page))->findChild<QLabel*>("lStaleResults");
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; a missing
    // label is left out, so the list comes back shorter than three.
    EXPECT_NE(line, nullptr) << page;
    if (line) lines.push_back(line);
  }
  return lines;
}

bool AllShown(const TfTamsel& window) {
  const auto lines = StaleLines(window);
  // The size is checked because all_of is true of an empty list. isHidden tells the label's own
  // state; isVisible would be false on any page that is not in front.
  return lines.size() == 3 && std::ranges::all_of(lines, [](QLabel* line) { return !line->isHidden(); });
}
// Not the opposite of AllShown: with the label on one or two pages only, both are false.
bool NoneShown(const TfTamsel& window) {
  const auto lines = StaleLines(window);
  return lines.size() == 3 && std::ranges::all_of(lines, [](QLabel* line) { return line->isHidden(); });
}

TEST_F(StaleResults, EverySettingMarksThePagesUntilTheNextPass) {
  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  const auto window = MakeWindow();
  window->show();
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  // Before any pass there is nothing the settings could have made.
  Find<QCheckBox>(*window, "cbDEBUG")->click();
  EXPECT_TRUE(NoneShown(*window));
  Find<QLineEdit>(*window, "eInFN")->setText(Path("site.rw5"));
  Click(*window, "btReadFile");
  ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
  EXPECT_TRUE(NoneShown(*window));
  EXPECT_EQ(StaleLines(*window)[0]->text(), QStringLiteral("made with the earlier settings — press Process (F5)"));

  const std::function<void()> changes[] = {
      [&] { Find<QCheckBox>(*window, "cbAddGPSW")->click(); },
      [&] { Find<QCheckBox>(*window, "cbKeepStats")->click(); },
      [&] { Find<QCheckBox>(*window, "cbSummary")->click(); },
      [&] { Find<QCheckBox>(*window, "cbDEBUG")->click(); },
      [&] { Find<QCheckBox>(*window, "cbDeriveVectors")->click(); },
      [&] {
        // Clicking the button already checked would change nothing, so the first unchecked one is
        // taken, and only that one.
        for (QRadioButton* item : Find<QWidget>(*window, "rgDatum")->findChildren<QRadioButton*>()) {
          if (!item->isChecked()) return item->click();
        }
      },
      [&] { QTest::keyClicks(Find<QLineEdit>(*window, "eOutExt"), "x"); },
      [&] { QTest::keyClicks(Find<QLineEdit>(*window, "eCentring"), "0.003,0.005"); },
      [&] { QTest::keyClicks(Find<QLineEdit>(*window, "ePpm"), "1,2"); },
      [&] { QTest::keyClicks(Find<QLineEdit>(*window, "eFloor"), "0.005,0.010"); },
      [&] { QTest::keyClicks(Find<QLineEdit>(*window, "eScale"), "1.5"); },
  };
  int change = 0;
  for (const auto& make_change : changes) {
    SCOPED_TRACE(++change);
    pages->setCurrentWidget(Find<QWidget>(*window, "tsConfig"));
    make_change();
    EXPECT_TRUE(AllShown(*window));
    pages->setCurrentWidget(Find<QWidget>(*window, "tsReport"));
    // isVisible needs the page itself in front, hence the switch just before; index 1 is tsReport
    // in the order of StaleLines.
    EXPECT_TRUE(StaleLines(*window)[1]->isVisible());
    // The next pass makes them current again.
    Click(*window, "btProcess");
    EXPECT_TRUE(NoneShown(*window));
  }
  // F5 is the key the line names.
  Find<QCheckBox>(*window, "cbDEBUG")->click();
  ASSERT_TRUE(AllShown(*window));
  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_TRUE(NoneShown(*window));
}

}  // namespace
}  // namespace tamsel::testing
