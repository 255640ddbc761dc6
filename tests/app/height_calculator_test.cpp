// The antenna height calculator dialog, driven inside its own modal loop as a user would.
#include "app/height_calculator.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/message_boxes.h"
#include "util/errors.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

// One nanometre is tight enough to tell the two feet apart: 6.5 ft is 1.9812 m in international
// feet and 1.981203962408 m in US survey feet, about 4 micrometres more.
constexpr real kTolerance = 1e-9L;  // metres

// The second string is the decimal separator, as the texts 2.00000 and 2,00000 in the tests show.
// Both formats are handed over by address and live at namespace scope, so they outlast the tests.
const NumberFormat kPointDecimal{",", "."};
const NumberFormat kCommaDecimal{".", ","};

// In metres, with hr = hi + l1: 1.9375 + 0.0625 = 2.0. These values are exact in binary, which
// lets the tests compare untouched heights with EXPECT_EQ instead of a tolerance.
struct Heights {
  real hr = 2.0L;
  real hi = 1.9375L;
  real l1 = 0.0625L;
};

// The members are built before SetUp runs, so the dialog exists before a regional format is set. A
// test may still swap the format before Run, since the dialog writes its numbers when it opens.
class HeightCalculator : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegionalFormatForTesting(&kPointDecimal);
    // boxes_ and kinds_ grow together, so the same index in both describes one message. Title and
    // text are joined as "title: text", the form the expectations spell out.
    SetMessageBoxHookForTesting([this](MessageKind kind, const QString& title, const QString& text) {
      boxes_.push_back(title + QStringLiteral(": ") + text);
      kinds_.push_back(kind);
    });
  }
  void TearDown() override {
    // The hook holds this, so it has to go before the fixture is destroyed; a later message would
    // otherwise reach a dead object.
    SetMessageBoxHookForTesting({});
    SetRegionalFormatForTesting(nullptr);
  }

  // Opens the dialog with heights and unit and runs actions inside its modal loop; a dialog
  // the actions leave open is cancelled, so a failed step cannot hang the test.
  std::string Run(Heights& heights, char unit, const std::function<void()>& actions) {
    // The zero timer cannot fire until an event loop runs, which here is the dialog's own, entered
    // by the call below. Posting it first lets the actions run while that call blocks, and the
    // locals they capture by reference are still alive then.
    QTimer::singleShot(0, &form_, [this, actions] {
      // An expectation rather than an assertion, so a window that fails to become active still
      // leads on to the reject below. An ASSERT inside actions likewise leaves just that lambda.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
      actions();
      if (form_.isVisible()) form_.reject();
    });
    // The three heights go in by reference and are changed in place on OK. The returned string is
    // the result line, or empty after a cancel.
    return form_.EditAntennaHeights("Add Rover HR", heights.hr, heights.hi, heights.l1, unit);
  }

  template <typename Control>
  Control* Find(const char* name) {
    auto* control = form_.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // The text of an edit or label, by its name.
  std::string Text(const char* name) {
    // Looked up directly, since Find would record a failure for a name that belongs to a label.
    if (auto* edit = form_.findChild<QLineEdit*>(QString::fromLatin1(name))) {
      return edit->text().toStdString();
    }
    QLabel* label = Find<QLabel>(name);
    return label ? label->text().toStdString() : std::string();
  }

  // Names left out of the map are not checked, so a case lists just the texts it is about.
  void ExpectTexts(const std::map<std::string, std::string>& expected) {
    for (const auto& [name, text] : expected) EXPECT_EQ(Text(name.c_str()), text) << name;
  }

  // Focus into the edit, replace its text by typing, and leave it with Tab.
  void TypeAndLeave(const char* edit_name, const QString& typed) {
    QLineEdit* edit = Find<QLineEdit>(edit_name);
    if (!edit) return;
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Leaving the edit is what makes the dialog read the entry, so the derived texts, or the
    // message about a refused entry, can be checked as soon as this returns.
    QTest::keyClick(edit, Qt::Key_Tab);
  }

  void ClickOk() { QTest::mouseClick(Find<QPushButton>("BitBtn2"), Qt::LeftButton); }

  HeightCalculatorDialog form_;
  std::vector<QString> boxes_;
  std::vector<MessageKind> kinds_;
};

TEST_F(HeightCalculator, ControlsHaveTheirNamesTextsAndFixedSize) {
  EXPECT_EQ(form_.objectName(), QStringLiteral("Form1"));
  // Each entry shows its unit beside it.
  ExpectTexts({{"Label1", "HR (GRP to PC)"},
               {"Label2", "L1 (ARP to PC)"},
               {"Label3", "HI (GRP to ARP)"},
               {"lHRUnit", "m"},
               {"lL1Unit", "m"},
               {"lHIUnit", "m"},
               {"lStartingHR", "Starting HR: "},
               {"lHR", "..."},
               {"lL1", "..."},
               {"lHI", "..."},
               {"lResult", "..."}});
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Add xxx HR"));
  EXPECT_EQ(Find<QPushButton>("BitBtn2")->text(), QStringLiteral("OK"));
  EXPECT_EQ(Find<QPushButton>("btCancel")->text(), QStringLiteral("Cancel"));
  // Equal minimum and maximum sizes keep the user from resizing the dialog. The bounds below
  // accept 370 to 519 by 151 to 259 pixels.
  EXPECT_EQ(form_.minimumSize(), form_.maximumSize());
  EXPECT_GE(form_.width(), 370);
  EXPECT_GE(form_.height(), 151);
  EXPECT_LT(form_.width(), 520);
  EXPECT_LT(form_.height(), 260);
}

TEST_F(HeightCalculator, OpensWithTheHeightsAndCancelChangesNothing) {
  Heights heights;
  const std::string result = Run(heights, 'F', [this] {
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Add Rover HR"));
    // 2 m is 6.56168 international feet but 6.56167 US survey feet, so five decimals show which
    // foot a label uses. At the four decimals of the result line both give 6.5617.
    ExpectTexts({{"lStartingHR", "2.00000 m  6.56168 ft"},
                 {"eHR", "2.00000"},
                 {"lHR", "6.56168 ft"},
                 {"eL1", "0.06250"},
                 {"lL1", "0.20505 ft"},
                 {"eHI", "1.93750"},
                 {"lHI", "6.35663 ft"},
                 {"lResult", "LS,HR6.5617"}});
    EXPECT_EQ(form_.focusWidget(), Find<QLineEdit>("eHR"));

    const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    // The picture is saved but compared with nothing; this fails just when it cannot be written.
    EXPECT_TRUE(form_.grab().save(folder + QStringLiteral("/height_calculator.png")));

    // A real change has to be applied before Cancel, or the unchanged heights below would prove
    // nothing.
    TypeAndLeave("eHI", QStringLiteral("6.5 ft"));
    EXPECT_EQ(Text("lResult"), "LS,HR6.7051");
    QTest::mouseClick(Find<QPushButton>("btCancel"), Qt::LeftButton);
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(heights.hr, 2.0L);
  EXPECT_EQ(heights.hi, 1.9375L);
  EXPECT_EQ(heights.l1, 0.0625L);
}

TEST_F(HeightCalculator, EscapeCancels) {
  Heights heights;
  const std::string result = Run(heights, 'F', [this] {
    TypeAndLeave("eHR", QStringLiteral("3"));
    QTest::keyClick(&form_, Qt::Key_Escape);
    // Checked inside the loop because Run rejects a dialog that is still open, which would give
    // the same empty result.
    EXPECT_FALSE(form_.isVisible());
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(heights.hr, 2.0L);
}

TEST_F(HeightCalculator, TabOrderIsHrL1HiOkCancel) {
  Heights heights;
  Run(heights, 'F', [this] {
    std::vector<QString> order;
    for (int i = 0; i < 4; ++i) {
      // The key goes to whichever control has the focus at that moment, starting from eHR, which
      // has it on opening.
      QTest::keyClick(form_.focusWidget(), Qt::Key_Tab);
      order.push_back(form_.focusWidget()->objectName());
    }
    EXPECT_EQ(order, (std::vector<QString>{"eL1", "eHI", "BitBtn2", "btCancel"}));
  });
}

struct EntryCase {
  const char* label;
  char unit;
  const char* edit;
  const char* typed;
  // An entry for lResult is required: the test reads it with at(), which throws std::out_of_range
  // when the key is missing.
  std::map<std::string, std::string> texts;  // after leaving the edit
  Heights after;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes of
// the case. It must stay in the namespace of EntryCase for that.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }

class HeightEntries : public HeightCalculator, public ::testing::WithParamInterface<EntryCase> {};

// The edit that changes decides which height follows: a new HR moves HI, while a new HI or L1
// moves HR. HR 2.1 gives HI 2.1 - 0.0625 = 2.0375; L1 0.1 gives HR 1.9375 + 0.1 = 2.0375.
TEST_P(HeightEntries, LeavingTheEditDerivesTheOthersAndOkReturnsTheLine) {
  const EntryCase& c = GetParam();
  Heights heights;
  const std::string result = Run(heights, c.unit, [this, &c] {
    TypeAndLeave(c.edit, QString::fromLatin1(c.typed));
    ExpectTexts(c.texts);
    ClickOk();
  });
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(result, c.texts.at("lResult"));
  EXPECT_NEAR(heights.hr, c.after.hr, kTolerance);
  EXPECT_NEAR(heights.hi, c.after.hi, kTolerance);
  EXPECT_NEAR(heights.l1, c.after.l1, kTolerance);
}

// The unit letter picks both the foot in which an entry is read and the unit of the result line.
// An HR of 2.0437 m prints as 6.7051 under F and I, and as 2.0437 under M or no letter. The labels
// become part of the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeightEntries,
    ::testing::Values(
        // Feet of the unit code: US survey feet under "F", the labels in international feet.
        EntryCase{"FeetUnderF",
                  'F',
                  "eHI",
                  "6.5 ft",
                  {{"eHI", "1.98120"},
                   {"lHI", "6.50001 ft"},
                   {"eHR", "2.04370"},
                   {"lHR", "6.70507 ft"},
                   {"eL1", "0.06250"},
                   {"lResult", "LS,HR6.7051"}},
                  {2.043703962408L, 1.981203962408L, 0.0625L}},
        EntryCase{"FeetUnderI",
                  'I',
                  "eHI",
                  "6.5 ft",
                  {{"eHI", "1.98120"}, {"lHI", "6.50000 ft"}, {"lResult", "LS,HR6.7051"}},
                  {2.0437L, 1.9812L, 0.0625L}},
        // A job in metres has no foot of its own: feet are the international feet of the
        // labels, never metres.
        EntryCase{"FeetUnderMetres",
                  'M',
                  "eHI",
                  "6.5 ft",
                  {{"eHI", "1.98120"}, {"lHI", "6.50000 ft"}, {"eHR", "2.04370"}, {"lResult", "LS,HR2.0437"}},
                  {2.0437L, 1.9812L, 0.0625L}},
        EntryCase{"FeetWithoutUnitLetter",
                  '\0',
                  "eHI",
                  "6.5F",
                  {{"eHI", "1.98120"}, {"lResult", "LS,HR2.0437"}},
                  {2.0437L, 1.9812L, 0.0625L}},
        EntryCase{"HrMovesHi",
                  'M',
                  "eHR",
                  "2.1",
                  {{"eHR", "2.10000"}, {"eHI", "2.03750"}, {"lResult", "LS,HR2.1000"}},
                  {2.1L, 2.0375L, 0.0625L}},
        EntryCase{"HiMayTurnNegative",
                  'M',
                  "eHR",
                  "0.05",
                  {{"eHI", "-0.01250"}, {"lHI", "-0.04101 ft"}, {"lResult", "LS,HR0.0500"}},
                  {0.05L, -0.0125L, 0.0625L}},
        EntryCase{"L1MovesHr",
                  'M',
                  "eL1",
                  "0.1",
                  {{"eL1", "0.10000"}, {"eHR", "2.03750"}, {"eHI", "1.93750"}, {"lResult", "LS,HR2.0375"}},
                  {2.0375L, 1.9375L, 0.1L}},
        // Only digits and the decimal separator are kept.
        EntryCase{"MinusSignDropped",
                  'M',
                  "eHR",
                  "-1.5",
                  {{"eHR", "1.50000"}, {"lResult", "LS,HR1.5000"}},
                  {1.5L, 1.4375L, 0.0625L}},
        EntryCase{"CommaDropped",
                  'M',
                  "eL1",
                  "1,5",
                  {{"eL1", "15.00000"}, {"lResult", "LS,HR16.9375"}},
                  {16.9375L, 1.9375L, 15.0L}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HeightCalculator, UnreadableEntryIsReportedAndChangesNothing) {
  Heights heights;
  const std::string result = Run(heights, 'F', [this] {
    TypeAndLeave("eHI", QStringLiteral("abc"));
    // Leaves the lambda before boxes_[0] is read from an empty vector.
    ASSERT_EQ(boxes_.size(), 1u);
    // The entry as typed is quoted, not the empty number left of it; a refusal, not a failure.
    EXPECT_EQ(boxes_[0],
              QStringLiteral(
                  "Tamsel: 'abc' is not a valid height: type a number, in metres or followed by \"ft\" for feet."));
    EXPECT_EQ(kinds_[0], MessageKind::kRefusal);
    ExpectTexts(
        {{"eHI", "abc"}, {"lHI", "6.35663 ft"}, {"eHR", "2.00000"}, {"eL1", "0.06250"}, {"lResult", "LS,HR6.5617"}});
    // Several separators leave no number either.
    TypeAndLeave("eHR", QStringLiteral("1.2.3"));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1],
              QStringLiteral(
                  "Tamsel: '1.2.3' is not a valid height: type a number, in metres or followed by \"ft\" for feet."));
    // OK still confirms with 1.2.3 standing in eHR, as that entry was already refused on leaving.
    // The result comes from the last good heights, here those the dialog opened with.
    ClickOk();
  });
  EXPECT_EQ(result, "LS,HR6.5617");
  EXPECT_EQ(heights.hr, 2.0L);
  EXPECT_EQ(heights.hi, 1.9375L);
  EXPECT_EQ(heights.l1, 0.0625L);
}

TEST_F(HeightCalculator, ReturnAppliesTheEntryInTheEditBeforeConfirming) {
  Heights heights;
  const std::string result = Run(heights, 'F', [this] {
    QLineEdit* hi = Find<QLineEdit>("eHI");
    hi->setFocus(Qt::TabFocusReason);
    hi->selectAll();
    QTest::keyClicks(hi, QStringLiteral("x"));
    // Return is pressed with the focus still in the edit, so no leaving has applied the entry; the
    // dialog must read it before it confirms.
    QTest::keyClick(hi, Qt::Key_Return);
    EXPECT_TRUE(form_.isVisible()) << "an unreadable entry keeps the dialog open";
    EXPECT_EQ(boxes_.size(), 1u);
    hi->selectAll();
    QTest::keyClicks(hi, QStringLiteral("6.5 ft"));
    QTest::keyClick(hi, Qt::Key_Return);
    // Return itself must have closed the dialog, so this is checked before Run could do it.
    EXPECT_FALSE(form_.isVisible());
  });
  EXPECT_EQ(result, "LS,HR6.7051");
  EXPECT_NEAR(heights.hi, 1.981203962408L, kTolerance);
}

TEST_F(HeightCalculator, CommaDecimalSettingsShowCommasButTheLineKeepsThePoint) {
  SetRegionalFormatForTesting(&kCommaDecimal);
  Heights heights;
  const std::string result = Run(heights, 'F', [this] {
    ExpectTexts({{"lStartingHR", "2,00000 m  6,56168 ft"},
                 {"eHR", "2,00000"},
                 {"lHR", "6,56168 ft"},
                 {"eL1", "0,06250"},
                 {"lResult", "LS,HR6.5617"}});
    // Passing through an edit without a change keeps its value.
    Find<QLineEdit>("eHR")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Find<QLineEdit>("eHR"), Qt::Key_Tab);
    ExpectTexts({{"eHR", "2,00000"}, {"eHI", "1,93750"}});
    // Here the comma is the decimal separator, so this is six and a half feet; under the point
    // format the CommaDropped case reads 1,5 as 15.
    TypeAndLeave("eHI", QStringLiteral("6,5 ft"));
    ExpectTexts({{"eHI", "1,98120"}, {"eHR", "2,04370"}, {"lResult", "LS,HR6.7051"}});
    ClickOk();
  });
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(result, "LS,HR6.7051");
  EXPECT_NEAR(heights.hr, 2.043703962408L, kTolerance);
}

TEST(ParseHeightEntry, ReadsFeetOfTheUnitCodeAndFailsWithTheConversionError) {
  const NumberFormat point{",", "."};
  // There is no fixture here, so the test sets the format itself and must reset it at the end,
  // before the local it points to goes out of scope.
  SetRegionalFormatForTesting(&point);
  EXPECT_NEAR(ParseHeightEntry("6.5 feet", 'F'), 1.981203962408L, kTolerance);
  EXPECT_NEAR(ParseHeightEntry("6.5 feet", 'f'), 1.981203962408L, kTolerance);
  EXPECT_NEAR(ParseHeightEntry("6.5f", 'i'), 1.9812L, kTolerance);
  // In a job in metres, or one that names no unit, feet are international feet.
  EXPECT_NEAR(ParseHeightEntry("6.5 ft", 'M'), 1.9812L, kTolerance);
  EXPECT_NEAR(ParseHeightEntry("6.5 ft", '\0'), 1.9812L, kTolerance);
  // A number without a foot mark is in metres whatever the unit code. No factor is applied, so it
  // can be compared exactly.
  EXPECT_EQ(ParseHeightEntry("6.5", 'M'), 6.5L);
  EXPECT_EQ(ParseHeightEntry(" 2.000 m ", 'F'), 2.0L);
  try {
    ParseHeightEntry("abc", 'F');
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& error) {
    // The quotes are empty because the letters are dropped before the conversion. The dialog's own
    // message quotes the entry as typed instead.
    EXPECT_STREQ(error.what(), "'' is not a valid floating point value");
  }
  SetRegionalFormatForTesting(nullptr);
}

}  // namespace
}  // namespace tamsel
