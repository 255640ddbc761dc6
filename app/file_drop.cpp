// Dropped files: the drag is taken before the widget under it sees it.
#include "app/file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tamsel {

FileDrop::FileDrop(QWidget* window, std::function<void(const QString& path)> read)
    : QObject(window), read_(std::move(read)) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->acceptDrops()) child->installEventFilter(this);
  }
}

QString FileDrop::DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  return urls.first().toLocalFile();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData()).isEmpty()) return false;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedFile(drop->mimeData());
      if (path.isEmpty()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // Read after the drop has ended, so that the dragging program is not kept waiting
      // through a long read or a question.
      QTimer::singleShot(0, this, [this, path] { read_(path); });
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace tamsel
