// --safe-names and the vectors written without it, read back as a strict reader of the
// GPS-vector format reads them.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

const std::vector<std::string> kEnv = {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC", "LC_ALL=C.UTF-8"};

// A plain decimal: optional sign, digits, optional fraction; nothing the reader could take
// otherwise.
bool StrictNumber(const std::string& text) {
  std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  std::size_t digits = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) ++digits;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) ++digits;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {  // the receivers' "2.1E-005"
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == from) return false;
  }
  return digits > 0 && at == text.size();
}

bool StrictName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '-' || c == '#' || c == '\'') return false;
  }
  return true;
}

// Why a strict reader refuses a G0 to G3 record, or empty when it takes it (or the line is no
// such record): "G1 FROM-TO dx dy dz" with names it can carry, "G2" and "G3" three numbers,
// "G0" a header of printable text.
std::string Refusal(const std::string& line) {
  if (line.size() < 2 || line[0] != 'G' || line[1] < '0' || line[1] > '3') return {};
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return "a control character";
  }
  if (line[1] == '0') return line.starts_with("G0 '") ? std::string() : "a G0 without its description";
  std::istringstream fields(line.substr(2));
  std::vector<std::string> tokens;
  for (std::string token; fields >> token;) tokens.push_back(token);
  std::size_t first_number = 0;
  if (line[1] == '1') {
    if (tokens.empty()) return "no From-To";
    const std::string& ends = tokens[0];
    const std::size_t dash = ends.find('-');
    if (dash == std::string::npos || ends.find('-', dash + 1) != std::string::npos) return "a From-To without one -";
    if (!StrictName(ends.substr(0, dash)) || !StrictName(ends.substr(dash + 1))) return "a name it cannot carry";
    first_number = 1;
  }
  if (tokens.size() != first_number + 3) return "not three numbers";
  for (std::size_t i = first_number; i < tokens.size(); ++i) {
    if (!StrictNumber(tokens[i])) return "the number " + tokens[i];
  }
  return {};
}

struct Records {
  std::size_t taken = 0;
  std::vector<std::string> refused;  // "line: cause"
};

Records ReadStrictly(const std::string& output) {
  Records records;
  std::istringstream lines(output);
  std::size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 2 || line[0] != 'G') continue;
    const std::string cause = Refusal(line);
    if (cause.empty()) {
      ++records.taken;
    } else {
      records.refused.push_back(std::to_string(number) + ": " + cause + ": " + line);
    }
  }
  return records;
}

TEST(StrictReader, RefusesWhatTheAdjustmentCannotRead) {
  struct Case {
    const char* line;
    bool taken;
  };
  const Case cases[] = {
      {"G1 0-5100 -404.32758 -469.53374 199.37806", true},
      {"G2 0.0000111740 0.0000166877 2.1E-005", true},
      {"G0 'Derived 0 to Vertice B 2024/05/06 13:02:48", true},
      {"G1 0-Vertice B -404.32758 -469.53374 199.37806", false},
      {"G1 0-A-B 1 2 3", false},
      {"G1 -B 1 2 3", false},
      {"G1 A#1-B 1 2 3", false},
      {"G1 A'1-B 1 2 3", false},
      {"G1 A-B 1 2", false},
      {"G1 A-B 1 2 0x1p3", false},
      {"G3 1 2", false},
      {"G2 1 2 3 4", false},
      {"G1 A\x01-B 1 2 3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.line).empty(), c.taken) << c.line;
}

TEST(SafeNames, SurvX4WithDerivedVectorsIsTakenWhole) {
  TempDir dir;
  WriteFile(dir / "x4.rw5", ReadTestData("survx4-argentina-crlf.rw5"));
  const auto plain = RunProcess(Converter(), {"--vectors-from-positions", "--stdout", dir / "x4.rw5"}, kEnv);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Records without = ReadStrictly(plain.out);
  EXPECT_TRUE(without.refused.empty()) << without.refused.front();
  // The four vectors to the names with a blank are comments, each after its reason.
  EXPECT_NE(plain.out.find("# Written as a comment: the rover name \"Vertice B\" holds a blank, which the adjustment "
                           "program cannot read; --safe-names writes it with \"_\"\r\n# G0 'Derived 0 to Vertice B"),
            std::string::npos);

  const auto safe = RunProcess(
      Converter(), {"--vectors-from-positions", "--safe-names", "--report", "--report-json", dir / "x4.rw5"}, kEnv);
  ASSERT_EQ(safe.status, 0) << safe.err;
  const std::string output = ReadFile(dir / "x4.gps");
  const Records with = ReadStrictly(output);
  EXPECT_TRUE(with.refused.empty()) << with.refused.front();
  // Every record of the plain output and the four vectors it left out, three records more each
  // with their G2 and G3 besides the G0 and G1.
  EXPECT_EQ(with.taken, without.taken + 4 * 4);
  EXPECT_NE(output.find("\r\nG1 0-Vertice_B -404.32758 -469.53374 199.37806\r\n"), std::string::npos);
  EXPECT_NE(output.find("\r\nG0 'Derived 0 to Vertice_B 2024/05/06 13:02:48\r\n"), std::string::npos);

  const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "x4.report.json"));
  const nlohmann::json& renamed = json["renamed_points"];
  ASSERT_EQ(renamed.size(), 4u) << renamed.dump();
  EXPECT_EQ(renamed[0]["name"], "Vertice B");
  EXPECT_EQ(renamed[0]["written"], "Vertice_B");
  EXPECT_GT(renamed[0]["line"].get<int>(), 0);
  EXPECT_EQ(json["conversion"]["options"],
            nlohmann::json({"--vectors-from-positions", "--safe-names", "--report", "--report-json"}));
  const std::string text = ReadFile(dir / "x4.report.txt");
  EXPECT_NE(text.find("\"Vertice B\"  Vertice_B\n"), std::string::npos) << text.substr(text.rfind("Conversion"));
}

// Names that collide once made safe, a recorded vector among them: every record of the output
// written with the same name for the same point, and no two points under one name.
TEST(SafeNames, CollidingNamesAreMadeUniqueInEveryRecord) {
  TempDir dir;
  const std::string input =
      "BP,PNA B,LA-34.000000000000,LN-58.000000000000,EL10.0000,AG1.0000,PA1.0000,ATAPC,SRBASE\n"
      "GPS,PNA_B,LA-34.000100000000,LN-58.000100000000,EL10.0000\n"
      "G0,V1,01-02-2024 10:00:00\n"
      "G1,BPA B,PNA_B,DX1.0,DY2.0,DZ3.0\n"
      "G2,VX0.0001,VY0.0001,VZ0.0001\n"
      "G3,XY0,XZ0,YZ0\n"
      "G1,BPA#B,PNX,DX1.0,DY2.0,DZ3.0\n";
  WriteFile(dir / "c.rw5", input);
  const auto run = RunProcess(Converter(), {"--safe-names", "--report-json", dir / "c.rw5"}, kEnv);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string output = ReadFile(dir / "c.gps");
  EXPECT_TRUE(ReadStrictly(output).refused.empty()) << output;
  EXPECT_NE(output.find("\r\nG1 A_B-A_B_2 "), std::string::npos) << output;
  EXPECT_NE(output.find("\r\nG1 A_B_3-X "), std::string::npos) << output;
  const nlohmann::json renamed = nlohmann::json::parse(ReadFile(dir / "c.report.json"))["renamed_points"];
  ASSERT_EQ(renamed.size(), 3u) << renamed.dump();
  EXPECT_EQ(renamed[1]["name"], "A_B");
  EXPECT_EQ(renamed[1]["written"], "A_B_2");
  EXPECT_EQ(renamed[2]["name"], "A#B");
  EXPECT_EQ(renamed[2]["written"], "A_B_3");
}

// A file whose names are all fine is written byte for byte alike with and without the option.
TEST(SafeNames, FineNamesChangeNothing) {
  for (const char* sample : {"survpc706-g0-g3-vectors.rw5", "stonex-survce504-berneck.rw5"}) {
    SCOPED_TRACE(sample);
    TempDir dir;
    WriteFile(dir / "f.rw5", ReadTestData(sample));
    const auto plain = RunProcess(Converter(), {"--vectors-from-positions", "--stdout", dir / "f.rw5"}, kEnv);
    const auto safe =
        RunProcess(Converter(), {"--vectors-from-positions", "--safe-names", "--stdout", dir / "f.rw5"}, kEnv);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(safe.out, plain.out);
  }
}

}  // namespace
}  // namespace tamsel
