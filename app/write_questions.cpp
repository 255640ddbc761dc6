// The question before writing under another name than the text's.
#include "app/write_questions.h"

#include "util/paths.h"

namespace tamsel {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Serves both kProcess and kSave, since each of them starts from the input editor's text. An empty
// input_file is the only sign that the text was typed.
QString InputOrigin(const WriteFacts& facts) {
  if (facts.input_file.empty()) {
    return QStringLiteral("The text in the editor was not read from %1: it was typed.").arg(Utf8(facts.name));
  }
  // Both names go into one arg call: chained calls would take a "%2" inside the first file name
  // for a placeholder.
  return QStringLiteral("The text in the editor came from %1, but the file box names %2.")
      .arg(Utf8(facts.input_file), Utf8(facts.name));
}

QString OutputOrigin(const WriteFacts& facts) {
  if (facts.output_from.empty()) {
    return QStringLiteral("The output shown was not produced from %1: it was typed.").arg(Utf8(facts.name));
  }
  return QStringLiteral("The output shown was produced from %1, but the file box names %2.")
      .arg(Utf8(facts.output_from), Utf8(facts.name));
}

// Gives one of three outcomes: create, replace with the old backup left alone, or replace after a
// new backup.
QString SaveConsequence(const WriteFacts& facts) {
  const QString file = Utf8(facts.name);
  // Comes first because without a file under the name there is nothing to replace or back up,
  // whatever backup_exists says.
  if (!facts.name_exists) return QStringLiteral("Save Changes would create %1 from that text.").arg(file);
  const QString backup = Utf8(ChangeFileExt(facts.name, ".bkk"));
  if (facts.backup_exists) {
    return QStringLiteral("Save Changes would replace %1 with that text; its backup copy %2 stays as it is.")
        .arg(file, backup);
  }
  return QStringLiteral("Save Changes would replace %1 with that text, after keeping it as the backup copy %2.")
      .arg(file, backup);
}

}  // namespace

// Sentences carry the names in full, the answers' labels only the part ExtractFileName returns.
TextQuestion QuestionBeforeWriting(const WriteFacts& facts) {
  const QString name_part = Utf8(ExtractFileName(facts.name));
  const QString output = facts.output_file ? Utf8(*facts.output_file) : QStringLiteral("its output");
  TextQuestion question;
  if (facts.name_exists) question.read_label = QStringLiteral("Read %1 instead").arg(name_part);
  // There is no default branch, so a new Writer value needs its own case here to get a text, a
  // consequence and a label.
  switch (facts.writer) {
    case Writer::kProcess:
      question.text = InputOrigin(facts);
      question.consequence = QStringLiteral("Processing it would write %1 from that text, as if it came from %2.")
                                 .arg(output, Utf8(facts.name));
      question.use_label = QStringLiteral("Use the editor's text for %1").arg(name_part);
      break;
    case Writer::kSave:
      question.text = InputOrigin(facts);
      question.consequence = SaveConsequence(facts);
      question.use_label = QStringLiteral("Save the editor's text to %1").arg(name_part);
      break;
    case Writer::kOutput:
      question.text = OutputOrigin(facts);
      question.consequence = QStringLiteral("Output would write that output to %1.").arg(output);
      question.use_label = QStringLiteral("Write the output shown to %1")
                               .arg(Utf8(ExtractFileName(facts.output_file.value_or(facts.name))));
      break;
  }
  // Must follow the switch, whose cases assign consequence and would overwrite this addition. It
  // needs name_exists, as read_label does, so the warning comes only with the Read answer.
  if (facts.name_exists && facts.unsaved) {
    question.consequence += QStringLiteral(" Reading it discards the changes not saved in the editor.");
  }
  return question;
}

}  // namespace tamsel
