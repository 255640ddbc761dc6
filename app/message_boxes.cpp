// The window's message boxes and their test seam.
#include "app/message_boxes.h"

#include <utility>

#include <QPushButton>

namespace tamsel {
namespace {

// Shows the window's modal boxes, or passes their texts to a hook when one is installed. Each kind
// of hook lives in a function-local static that its setter assigns and the box functions look up
// on every call, so a hook stays in force for the whole process until it is replaced.
// AskSaveDiscardCancel, AskDiscardCancel and AskGoCancel share one question hook, whose answer is
// returned unchecked. Without a hook, the questions reduce whatever ended the box to one of the
// answers the caller expects, with cancelling as the fallback.
MessageHook& MessageHookSlot() {
  static MessageHook hook;
  return hook;
}

QuestionHook& QuestionHookSlot() {
  static QuestionHook hook;
  return hook;
}

TextQuestionHook& TextQuestionHookSlot() {
  static TextQuestionHook hook;
  return hook;
}

ChangedFileHook& ChangedFileHookSlot() {
  static ChangedFileHook hook;
  return hook;
}

}  // namespace

void ShowMessage(QWidget* parent, MessageKind kind, const QString& title, const QString& text) {
  if (const auto& hook = MessageHookSlot()) {
    hook(kind, title, text);
    return;
  }
  // There is no default branch, so a compiler that checks enum switches can point out a new kind
  // that has no icon here.
  switch (kind) {
    case MessageKind::kGuidance:
      QMessageBox::information(parent, title, text);
      return;
    case MessageKind::kRefusal:
      QMessageBox::warning(parent, title, text);
      return;
    case MessageKind::kFailure:
      QMessageBox::critical(parent, title, text);
      return;
  }
}

QMessageBox::StandardButton AskSaveDiscardCancel(QWidget* parent, const QString& title, const QString& text) {
  if (const auto& hook = QuestionHookSlot()) return hook(title, text);
  const auto answer = QMessageBox::question(
      parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  // Escape or the close box of the question give NoButton or Cancel: both keep the window.
  return answer == QMessageBox::NoButton ? QMessageBox::Cancel : answer;
}

// Cancel is both the default and the escape button, so neither Enter on the freshly opened box nor
// Escape can lose anything. Any result of exec() other than Discard counts as Cancel.
QMessageBox::StandardButton AskDiscardCancel(QWidget* parent, const QString& title, const QString& text) {
  if (const auto& hook = QuestionHookSlot()) return hook(title, text);
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Discard ? QMessageBox::Discard : QMessageBox::Cancel;
}

QMessageBox::StandardButton AskGoCancel(QWidget* parent, const QString& title, const QString& text,
                                        const QString& go_label) {
  if (const auto& hook = QuestionHookSlot()) return hook(title, text);
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
  QPushButton* go = box.addButton(go_label, QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  // exec() gives no usable StandardButton for a button with a label of its own, so the clicked
  // pointer is compared instead. Save merely stands for "go" here, which lets callers and the
  // shared question hook keep one answer type.
  return box.clickedButton() == go ? QMessageBox::Save : QMessageBox::Cancel;
}

ChangedFileChoice AskAboutChangedFile(QWidget* parent, const QString& title, const QString& text) {
  // The hook receives the text alone; the title is dropped.
  if (const auto& hook = ChangedFileHookSlot()) return hook(text);
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("ChangedFileQuestion"));
  QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
  QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == reload) return ChangedFileChoice::kReload;
  if (box.clickedButton() == overwrite) return ChangedFileChoice::kOverwrite;
  return ChangedFileChoice::kCancel;
}

TextChoice AskWhichText(QWidget* parent, const QString& title, const TextQuestion& question) {
  if (const auto& hook = TextQuestionHookSlot()) return hook(question);
  QMessageBox box(QMessageBox::Warning, title, question.text, QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("TextQuestion"));
  box.setInformativeText(question.consequence);
  // With an empty label the button is never created and the pointer stays null. The test after
  // exec() must therefore check the pointer first: clickedButton() can itself be null, and two
  // nulls would compare equal and be taken for kRead.
  QPushButton* read =
      question.read_label.isEmpty() ? nullptr : box.addButton(question.read_label, QMessageBox::AcceptRole);
  QPushButton* use = box.addButton(question.use_label, QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (read && box.clickedButton() == read) return TextChoice::kRead;
  if (box.clickedButton() == use) return TextChoice::kUseEditorText;
  return TextChoice::kCancel;
}

// Passing an empty function clears the slot, which the boxes then test as false.
void SetMessageBoxHookForTesting(MessageHook hook) { MessageHookSlot() = std::move(hook); }

void SetQuestionHookForTesting(QuestionHook hook) { QuestionHookSlot() = std::move(hook); }

void SetTextQuestionHookForTesting(TextQuestionHook hook) { TextQuestionHookSlot() = std::move(hook); }

void SetChangedFileHookForTesting(ChangedFileHook hook) { ChangedFileHookSlot() = std::move(hook); }

}  // namespace tamsel
