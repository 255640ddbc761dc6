// The window's message boxes, with a seam so tests can answer them without a modal loop.
#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tamsel {

// An error box with a single OK button.
void ShowCriticalMessage(QWidget* parent, const QString& title, const QString& text);

// Save / Discard / Cancel; returns the button chosen (Cancel when the box is closed).
QMessageBox::StandardButton AskSaveDiscardCancel(QWidget* parent, const QString& title, const QString& text);

// While set, the boxes above are not shown: the hooks receive their texts instead, and the
// question hook's answer is returned. An empty function restores the real boxes.
using CriticalHook = std::function<void(const QString& title, const QString& text)>;
using QuestionHook = std::function<QMessageBox::StandardButton(const QString& title, const QString& text)>;
void SetMessageBoxHookForTesting(CriticalHook hook);
void SetQuestionHookForTesting(QuestionHook hook);

}  // namespace tamsel
