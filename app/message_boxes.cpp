// The window's message boxes and their test seam.
#include "app/message_boxes.h"

#include <utility>

namespace tamsel {
namespace {

CriticalHook& CriticalHookSlot() {
  static CriticalHook hook;
  return hook;
}

QuestionHook& QuestionHookSlot() {
  static QuestionHook hook;
  return hook;
}

}  // namespace

void ShowCriticalMessage(QWidget* parent, const QString& title, const QString& text) {
  if (const auto& hook = CriticalHookSlot()) {
    hook(title, text);
    return;
  }
  QMessageBox::critical(parent, title, text);
}

QMessageBox::StandardButton AskSaveDiscardCancel(QWidget* parent, const QString& title, const QString& text) {
  if (const auto& hook = QuestionHookSlot()) return hook(title, text);
  const auto answer = QMessageBox::question(
      parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  // Escape or the close box of the question give NoButton or Cancel: both keep the window.
  return answer == QMessageBox::NoButton ? QMessageBox::Cancel : answer;
}

void SetMessageBoxHookForTesting(CriticalHook hook) { CriticalHookSlot() = std::move(hook); }

void SetQuestionHookForTesting(QuestionHook hook) { QuestionHookSlot() = std::move(hook); }

}  // namespace tamsel
