// The window's message boxes, with a seam so tests can answer them without a modal loop.
#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tamsel {

// What a message with a single OK button is about, and so its icon: guidance (what to do
// first, the information icon), a refusal (a command that will not go on, the warning icon) or
// a failure (something went wrong, the critical icon).
enum class MessageKind { kGuidance, kRefusal, kFailure };

// A message box with a single OK button and the icon of its kind.
void ShowMessage(QWidget* parent, MessageKind kind, const QString& title, const QString& text);
// A failure's box.
inline void ShowCriticalMessage(QWidget* parent, const QString& title, const QString& text) {
  ShowMessage(parent, MessageKind::kFailure, title, text);
}

// Save / Discard / Cancel; returns the button chosen (Cancel when the box is closed).
QMessageBox::StandardButton AskSaveDiscardCancel(QWidget* parent, const QString& title, const QString& text);

// Discard / Cancel, before something that cannot be kept is replaced; Cancel when the box
// is closed. Answered by the question hook below.
QMessageBox::StandardButton AskDiscardCancel(QWidget* parent, const QString& title, const QString& text);
// A button named go_label (answered Save) / Cancel, before writing what the text describes;
// Cancel when the box is closed. Answered by the question hook below.
QMessageBox::StandardButton AskGoCancel(QWidget* parent, const QString& title, const QString& text,
                                        const QString& go_label);

// The question when the file about to be saved over changed on disk since it was read.
enum class ChangedFileChoice { kReload, kOverwrite, kCancel };
// Cancel is the default answer, and the answer when the box is closed.
ChangedFileChoice AskAboutChangedFile(QWidget* parent, const QString& title, const QString& text);

// The question before a command writes under a name its text does not belong to: read the
// file named instead, use the text in the editor for it, or cancel.
struct TextQuestion {
  QString text;         // what is the matter
  QString consequence;  // what each answer does
  QString read_label;   // empty: there is no file to read, and the answer is not offered
  QString use_label;
};
enum class TextChoice { kRead, kUseEditorText, kCancel };
// Cancel is the default answer, and the answer when the box is closed.
TextChoice AskWhichText(QWidget* parent, const QString& title, const TextQuestion& question);

// While set, the boxes above are not shown: the hooks receive their texts instead, and the
// question hooks' answers are returned. An empty function restores the real boxes.
using MessageHook = std::function<void(MessageKind kind, const QString& title, const QString& text)>;
using QuestionHook = std::function<QMessageBox::StandardButton(const QString& title, const QString& text)>;
using TextQuestionHook = std::function<TextChoice(const TextQuestion& question)>;
using ChangedFileHook = std::function<ChangedFileChoice(const QString& text)>;
void SetMessageBoxHookForTesting(MessageHook hook);
void SetQuestionHookForTesting(QuestionHook hook);
void SetTextQuestionHookForTesting(TextQuestionHook hook);
void SetChangedFileHookForTesting(ChangedFileHook hook);

}  // namespace tamsel
