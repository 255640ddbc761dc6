// What a converter run writes, replayed: it never writes over its input, the input's backup
// or another file of the run, never replaces a read-only file, replaces all its files or
// none, and follows a dangling link to its target. Every file in the job folder is compared,
// bytes and mode, before and after.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

// The path comes from the environment, so TAMSEL_CONVERT must be set before the tests run: a
// std::string cannot be built from a null pointer.
std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

// Equality covers the bytes and the whole mode, so a link replaced by a regular file counts as a
// change even when what it leads to reads the same.
struct Entry {
  // Stays empty for a folder, which is therefore compared by its mode alone.
  std::string bytes;  // a link's target for a link
  // The full st_mode, file type bits as well as permissions.
  mode_t mode = 0;
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, and prints a size
// instead of a whole file. The mode is octal with its type bits, so a regular file of mode 0644
// shows as 100644.
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << std::oct << entry.mode << std::dec << " " << entry.bytes.size() << " bytes";
}

// Every entry under folder, by its path within it.
std::map<std::string, Entry> Snapshot(const std::string& folder) {
  std::map<std::string, Entry> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // lstat describes a link itself; stat would follow it and fail on the dangling one.
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    Entry e{{}, st.st_mode};
    // The target is kept as the link spells it, unresolved, so it can be read even when nothing
    // exists there.
    if (S_ISLNK(st.st_mode)) e.bytes = std::filesystem::read_symlink(entry.path()).string();
    if (S_ISREG(st.st_mode)) e.bytes = ReadFile(entry.path().string());
    // The key is worked out from the path's text alone, so a link keeps its own name. Keys look
    // like "jobs/job.gps", the form the cases use in written.
    entries[entry.path().lexically_relative(folder).string()] = e;
  }
  return entries;
}

std::string Replaced(std::string text, const std::string& dir) {
  // The search resumes after the inserted folder, so the inserted text is never searched again.
  // With dir "/tmp/x", "{dir}/a and {dir}/b" matches at 0, resumes at 6 and matches next at 13.
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size())) {
    text.replace(at, 5, dir);
  }
  return text;
}

// One row of the table: the files set up, the command line, and everything the run may change or
// print.
struct Case {
  const char* name;
  std::vector<std::string> args;        // files named relative to the job folder
  std::map<std::string, mode_t> modes;  // of files made before the run
  // Paths as Snapshot keys them. For a link this is the target, since the link itself must stay
  // unchanged.
  std::vector<std::string> written;     // files the run writes; every other stays as it was
  int status;
  std::string err;  // the converter's lines, {dir} for the folder
};

TEST(RunFiles, EachSequenceLeavesEveryOtherFileAsItWas) {
  // Status 1 does not always go with an empty written list: the last row fails on its second input
  // and still writes the first one's output.
  const Case cases[] = {
      {"backup as the output",
       {"--ext", "bkk", "job.rw5"},
       {{"job.bkk", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.bkk: the output would be written over the input's backup {dir}/job.bkk; nothing "
       "written\n"},
      {"backup in capitals, not yet made",
       {"--ext", ".BKK", "job.rw5"},
       {},
       {},
       1,
       "tamsel-convert: {dir}/job.bkk: the output would be written over the input's backup {dir}/job.bkk; nothing "
       "written\n"},
      {"backup from the settings",
       {"--settings", "job.rw5"},
       {{"job.bkk", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.bkk: the output would be written over the input's backup {dir}/job.bkk; nothing "
       "written\n"},
      {"output as the report",
       {"--ext", ".report.txt", "--report", "job.rw5"},
       {{"job.report.txt", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.report.txt: the report would be written over the output {dir}/job.report.txt; "
       "nothing written\n"},
      {"output as another input",
       {"--ext", ".txt", "job.rw5", "job.txt"},
       {{"job.txt", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.txt: the output would be written over the input {dir}/job.txt; nothing written\n"
       "tamsel-convert: {dir}/job.txt: the output extension .txt is the input's own; nothing written\n"},
      {"read-only report: no file of the run replaced",
       {"--report", "--report-json", "job.rw5"},
       {{"job.gps", 0644}, {"job.report.txt", 0444}, {"job.report.json", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.report.txt: read-only, not replaced\n"},
      {"read-only JSON report",
       {"--report-json", "job.rw5"},
       {{"job.gps", 0644}, {"job.report.json", 0400}},
       {},
       1,
       "tamsel-convert: {dir}/job.report.json: read-only, not replaced\n"},
      {"read-only output, writable reports",
       {"--report", "job.rw5"},
       {{"job.gps", 0000}, {"job.report.txt", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.gps: read-only, not replaced\n"},
      {"dangling link as the output",
       {"job.rw5"},
       {},
       {"jobs/job.gps"},
       0,
       " Wrote 13 lines to {dir}/job.gps\n{dir}/job.rw5: 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 repeat "
       "group, 1 vector check (--report for "
       "details)\n"},
      {"every file written together",
       {"--report", "--report-json", "job.rw5"},
       {{"job.gps", 0640}, {"job.report.txt", 0600}, {"job.report.json", 0644}},
       {"job.gps", "job.report.txt", "job.report.json"},
       0,
       " Wrote 13 lines to {dir}/job.gps\n{dir}/job.rw5: 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 repeat "
       "group, 1 vector check (details in "
       "{dir}/job.report.txt)\n"},
      // Where the user says: -o names the output, its reports beside it; --output-dir holds
      // every file of the run.
      {"-o names the output, its report beside it",
       {"-o", "{dir}/jobs/out.gps", "--report", "job.rw5"},
       {},
       {"jobs/out.gps", "jobs/out.report.txt"},
       0,
       " Wrote 13 lines to {dir}/jobs/out.gps\n{dir}/job.rw5: 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 "
       "repeat group, 1 vector check (details in "
       "{dir}/jobs/out.report.txt)\n"},
      {"-o with standard input, its report beside it",
       {"-o", "{dir}/jobs/piped.gps", "--report", "-"},
       {},
       {"jobs/piped.gps", "jobs/piped.report.txt"},
       0,
       " Wrote 2 lines to {dir}/jobs/piped.gps\nstandard input: 0 bases, 0 rovers, 0 vectors; 1 warning: "
       "no-gnss-records (details in {dir}/jobs/piped.report.txt)\n"},
      {"--output-dir holds the output and the reports",
       {"--output-dir", "{dir}/jobs", "--report", "--report-json", "job.rw5"},
       {{"job.gps", 0644}},
       {"jobs/job.gps", "jobs/job.report.txt", "jobs/job.report.json"},
       0,
       " Wrote 13 lines to {dir}/jobs/job.gps\n{dir}/job.rw5: 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 "
       "repeat group, 1 vector check (details in "
       "{dir}/jobs/job.report.txt)\n"},
      {"--stdout: the reports follow --output-dir",
       {"--stdout", "--report-json", "--output-dir", "{dir}/jobs", "job.rw5"},
       {},
       {"jobs/job.report.json"},
       0,
       "{dir}/job.rw5: 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 repeat group, 1 vector check (details in "
       "{dir}/jobs/job.report.json)\n"},
      {"-o over the input",
       {"-o", "{dir}/job.rw5", "job.rw5"},
       {},
       {},
       1,
       "tamsel-convert: {dir}/job.rw5: the output would be written over the input {dir}/job.rw5; nothing written\n"},
      {"-o over the input's backup",
       {"-o", "{dir}/job.bkk", "job.rw5"},
       {{"job.bkk", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.bkk: the output would be written over the input's backup {dir}/job.bkk; nothing "
       "written\n"},
      {"two inputs, one output name",
       {"job.rw5", "job.txt"},
       {{"job.txt", 0644}, {"job.gps", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.rw5 and {dir}/job.txt would both write {dir}/job.gps; nothing written\n"},
      {"two folders' inputs of one name in one --output-dir",
       {"--output-dir", "{dir}", "job.rw5", "jobs/job.rw5"},
       {{"jobs/job.rw5", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.rw5 and {dir}/jobs/job.rw5 would both write {dir}/job.gps; nothing written\n"},
      {"two inputs, one report name",
       {"--stdout", "--report", "job.rw5", "jobs/../job.txt"},
       {{"job.txt", 0644}},
       {},
       1,
       "tamsel-convert: {dir}/job.rw5 and {dir}/jobs/../job.txt would both write {dir}/jobs/../job.report.txt; "
       "nothing written\n"},
      {"--quiet: only the failure",
       {"--quiet", "job.rw5", "jobs/missing.rw5"},
       {},
       {"job.gps"},
       1,
       "tamsel-convert: {dir}/jobs/missing.rw5: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so no file of one run is there for the next.
    TempDir dir;
    WriteFile(dir / "job.rw5", ReadTestData("worked-example.rw5"));
    std::filesystem::create_directory(dir / "config");
    // Found through XDG_CONFIG_HOME below. Rows without --settings still expect .gps names.
    WriteFile(dir / "config/Tamsel.ini", "[OPTIONS]\nOutputFileExtension=.bkk\n");
    // Needed before the loop below, which may put a file in it, and as the folder the dangling
    // link points into.
    std::filesystem::create_directory(dir / "jobs");
    // Chosen by the start of the case's name, so renaming that row would drop its link. The
    // relative target is resolved from the link's own folder.
    if (std::string(c.name).starts_with("dangling")) std::filesystem::create_symlink("jobs/job.gps", dir / "job.gps");
    for (const auto& [name, mode] : c.modes) {
      // Written before chmod, as a mode such as 0444 could refuse the write. Each text holds its
      // file's name, so two files swapped would show.
      WriteFile(dir / name, "earlier " + name + "\r\n");
      ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
    }
    const auto before = Snapshot(dir.path());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      // Inputs get the folder put in front. An output such as "{dir}/job.rw5" after -o is left
      // out, or it would get the folder twice; ".txt" does not end in "job.txt" and passes through
      // as an option's value.
      const bool input = !arg.starts_with("{dir}") && (arg.ends_with(".rw5") || arg.ends_with("job.txt"));
      args.push_back(input ? dir / arg : Replaced(arg, dir.path()));
    }
    // LC_ALL and LC_NUMERIC are removed because either would override LANG. Standard input is
    // /dev/null by default, so the row with "-" converts empty input.
    const auto result =
        RunProcess(Converter(),
                   args,
                   {"SOURCE_DATE_EPOCH=1471770902", "LANG=C.UTF-8", "XDG_CONFIG_HOME=" + (dir / "config")},
                   {"LC_ALL", "LC_NUMERIC"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, Replaced(c.err, dir.path()));
    // Not const: the loop below undoes each expected change in this copy, leaving only unexpected
    // ones to compare.
    auto after = Snapshot(dir.path());
    for (const std::string& name : c.written) {
      // Checked first because after[name] would insert an empty entry for a missing file.
      ASSERT_TRUE(after.count(name)) << name << " not written";
      // A file that was there must have new bytes; a new one must not be empty.
      EXPECT_NE(after[name].bytes, before.count(name) ? before.at(name).bytes : "") << name;
      if (before.count(name)) {
        EXPECT_EQ(after[name].mode, before.at(name).mode) << name << " lost its mode";
        after[name] = before.at(name);
      } else {
        after.erase(name);
      }
    }
    // A leftover temporary file, a changed mode or a link replaced by a file all fail here.
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace tamsel
