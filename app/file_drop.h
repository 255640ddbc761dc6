// Files dropped on the window: a drag that brings one local file is accepted anywhere over
// the window, and its drop hands the file's path on, to be read as Read File reads.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace tamsel {

class FileDrop : public QObject {
  Q_OBJECT

 public:
  // Watches window and every widget in it that takes drops of its own (a text box would take
  // the file's name as text).
  FileDrop(QWidget* window, std::function<void(const QString& path)> read);

  // The one local file a drag brings, or empty when it brings none or several.
  static QString DroppedFile(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString& path)> read_;
};

}  // namespace tamsel
