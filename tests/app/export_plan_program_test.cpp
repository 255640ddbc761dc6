// "tamsel --export-plan OUT FILE" run as a script runs it, without a display: the file is
// converted as the converter converts it, the SVG holds every label and vector of the network
// where they belong, and failures are told and counted as the converter tells them.
#include <algorithm>
#include <map>
#include <utility>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "app/plan_export.h"
#include "app/plan_style.h"
#include "cli/convert_file.h"
#include "plan_svg.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

class ExportPlanProgram : public WindowTest {
 protected:
  struct Run {
    int status = -1;
    QString errors;
  };
  Run Export(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    environment.insert("XDG_CONFIG_HOME", ConfigDir());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir_.path());
    program.start(QStringLiteral(TAMSEL_WINDOW_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForFinished(120'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
  }
  // The network the export should have drawn, converted here as the converter converts it.
  static PlanModel ModelOf(const QString& path, bool derive_vectors = false) {
    ConvertOptions options;
    options.plan = true;
    options.derive_vectors = derive_vectors;
    ConvertResult result = ConvertFile(path.toStdString(), options, {}, OutputTo::kCaller);
    return PlanModel(std::move(result.plan));
  }
};

TEST_F(ExportPlanProgram, WritesTheOutputAndAPlanOfEveryLabelAndVector) {
  struct Case {
    const char* sample;
    int labels, vectors;
  };
  // SurvPC 7: 63 station records, the rover "BASE" on base "0"'s mark one of them; 61 G1s.
  // The Argentine job: no G1 at all, base "0" set up on marks far apart.
  for (const Case& c : {Case{"survpc706-g0-g3-vectors.rw5", 62, 61}, Case{"survx4-argentina-crlf.rw5", -1, 0}}) {
    SCOPED_TRACE(c.sample);
    WriteBytes(Path(c.sample), Sample(c.sample));
    const QString svg = Path(QStringLiteral("plan.svg"));
    QFile::remove(svg);
    const Run run =
        Export({QStringLiteral("--export-plan"), QStringLiteral("plan.svg"), QString::fromLatin1(c.sample)});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QString output = Path(QString::fromLatin1(c.sample).replace(QStringLiteral(".rw5"), QStringLiteral(".gps")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral(" lines to ") + QString::fromLatin1(c.sample).chopped(4) + ".gps\n"))
        << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_TRUE(run.errors.contains(QStringLiteral(" Wrote plan to plan.svg\n"))) << run.errors.toStdString();
    // The converter's lines and nothing else: the output's, the file's summary, the plan's.
    const QStringList lines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.errors.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QString::fromLatin1(c.sample) + QStringLiteral(": "))) << run.errors.toStdString();

    const PlanModel model = ModelOf(Path(c.sample));
    const Matched m = MatchSvg(ReadSvg(svg), model, PlanPictureFor(model).view);
    EXPECT_EQ(m.labels, static_cast<int>(model.network().points.size()));
    if (c.labels >= 0) {
      EXPECT_EQ(m.labels, c.labels);
    }
    EXPECT_EQ(m.vectors, c.vectors);
    // Something is flagged in both (rover 5201 observed twice, base "0" on many marks).
    EXPECT_TRUE(ReadBytes(svg).contains(plan_style::kWarning.name().toLatin1()));
  }
}

// The window's "Derive vectors from rover positions" reaches the export as it reaches a pass:
// the Argentine job's 555 rovers, none joined by a recorded vector, each give one.
TEST_F(ExportPlanProgram, TakesTheWindowsDerivedVectorsSetting) {
  WriteBytes(Path("job.rw5"), Sample("survx4-argentina-crlf.rw5"));
  WriteBytes(SettingsFile(), "[OPTIONS]\nDeriveVectors=1\n");
  const Run run = Export({QStringLiteral("--export-plan"), QStringLiteral("job.svg"), QStringLiteral("job.rw5")});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  const PlanModel model = ModelOf(Path("job.rw5"), true);
  // Four of them, to names with a blank, are written as comments, and so are not drawn.
  EXPECT_EQ(model.network().vectors.size(), 551u);
  // A rover shot on its base's own mark is drawn as part of that point, its vector as none.
  const auto drawn = std::count_if(model.network().vectors.begin(),
                                   model.network().vectors.end(),
                                   [](const PlanVector& v) { return v.from != v.to; });
  EXPECT_GT(drawn, 500);
  EXPECT_EQ(MatchSvg(ReadSvg(Path("job.svg")), model, PlanPictureFor(model).view).vectors, drawn);
}

TEST_F(ExportPlanProgram, MarksTheReusedBaseName) {
  WriteBytes(Path("job.rw5"), Sample("survx4-argentina-crlf.rw5"));
  ASSERT_EQ(Export({QStringLiteral("--export-plan=job.svg"), QStringLiteral("job.rw5")}).status, 0);
  const PlanModel model = ModelOf(Path("job.rw5"));
  const SvgContents svg = ReadSvg(Path("job.svg"));
  // Every mark base "0" stood on is labelled, and flagged for the name.
  int zeros = 0;
  for (std::size_t p = 0; p < model.network().points.size(); ++p) {
    const PlanPoint& point = model.network().points[p];
    if (point.kind != PlanPointKind::kBase || !(point.name == "0" || point.name.starts_with("0, "))) continue;
    ++zeros;
    EXPECT_TRUE(model.PointFlagged(p)) << point.name;
    const QString label = QString::fromStdString(point.name);
    EXPECT_TRUE(std::any_of(svg.texts.begin(), svg.texts.end(), [&](const SvgText& t) { return t.text == label; }))
        << point.name;
  }
  EXPECT_GE(zeros, 5);
}

TEST_F(ExportPlanProgram, FailuresAreToldAndNothingIsWritten) {
  WriteBytes(Path("site.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  struct Case {
    QStringList arguments;
    int status;
    const char* told;  // in the message
  };
  const Case cases[] = {
      {{"--export-plan", "plan.svg", "missing.rw5"}, 1, "missing.rw5"},
      {{"--export-plan", "no-such-folder/plan.svg", "site.rw5"}, 1, "no-such-folder/plan.svg"},
      {{"--export-plan", "plan.svg"}, 2, "no FILE named"},
      {{"--export-plan", "plan.svg", "a.rw5", "b.rw5"}, 2, "one FILE at a time"},
      {{"--export-plan"}, 2, "the value is missing"},
      {{"site.rw5", "--export-plan", "plan.svg"}, 2, "comes first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Run run = Export(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.told))) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("plan.svg")));
  }
}

// The plan and the output are one run's files: neither may land on the input, its backup or
// the other, a read-only one is not replaced, and the command line is checked before either
// is written. Every file in the folder is compared, bytes and permissions, before and after.
TEST_F(ExportPlanProgram, PlanAndOutputNeverReplaceWhatTheyMayNot) {
  struct Case {
    QStringList arguments;
    const char* read_only;  // made read-only before the run; nullptr for none
    const char* extension;  // the window's output extension, when not the default
    int status;
    QString told;  // the whole of standard error
  };
  const Case cases[] = {
      {{"--export-plan", "job.svg", "job.svg"},
       nullptr,
       nullptr,
       1,
       "job.svg: the plan would be written over the input job.svg; nothing written\n"},
      {{"--export-plan", "job.svg", "job.rw5"},
       nullptr,
       ".svg",
       1,
       "job.svg: the plan would be written over the output job.svg; nothing written\n"},
      {{"--export-plan", "JOB.svg", "JOB.rw5"},
       nullptr,
       ".Svg",
       1,
       "JOB.svg: the plan would be written over the output JOB.svg; nothing written\n"},
      {{"--export-plan", "job.svg", "job.rw5"},
       nullptr,
       ".BKK",
       1,
       "job.bkk: the output would be written over the input's backup job.bkk; nothing written\n"},
      {{"--export-plan", "x.jpg", "job.rw5"},
       nullptr,
       nullptr,
       2,
       "tamsel: x.jpg: a plan is saved as .svg or .png\nTry 'tamsel --help' for more information.\n"},
      {{"--export-plan", "job.svg", "job.rw5"}, "job.svg", nullptr, 1, "job.svg: read-only, not replaced\n"},
      {{"--export-plan", "job.svg", "job.rw5"}, "job.gps", nullptr, 1, "job.gps: read-only, not replaced\n"},
  };
  WriteBytes(Path("job.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  WriteBytes(Path("JOB.rw5"), Sample("worked-example.rw5"));
  WriteBytes(Path("job.svg"), "earlier plan");
  WriteBytes(Path("job.gps"), "earlier output\r\n");
  const auto files = [this] {
    std::map<QString, std::pair<QByteArray, QFile::Permissions>> entries;
    for (const QFileInfo& entry : QDir(dir_.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
      entries[entry.fileName()] = {ReadBytes(entry.filePath()), entry.permissions()};
    }
    return entries;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const QString read_only = c.read_only ? Path(QLatin1String(c.read_only)) : QString();
    if (c.read_only) {
      ASSERT_TRUE(QFile::setPermissions(read_only, QFile::ReadOwner | QFile::ReadGroup));
    }
    WriteBytes(SettingsFile(), c.extension ? "[OPTIONS]\nOutputFileExtension=" + QByteArray(c.extension) + "\n" : "");
    const auto before = files();
    const Run run = Export(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.told);
    EXPECT_EQ(files(), before);
    if (c.read_only) {
      ASSERT_TRUE(QFile::setPermissions(read_only, QFile::ReadOwner | QFile::WriteOwner));
    }
  }
  // Both written, they are replaced together.
  const Run run = Export({"--export-plan", "job.svg", "job.rw5"});
  EXPECT_EQ(run.status, 0) << run.errors.toStdString();
  EXPECT_TRUE(ReadBytes(Path("job.svg")).startsWith("<?xml"));
  EXPECT_TRUE(ReadBytes(Path("job.gps")).startsWith(".GPS"));
}

}  // namespace
}  // namespace tamsel::testing
