// SIGTERM and SIGINT turned into an ordinary close of the window, so that logout, shutdown
// and Ctrl+C still save the settings.
#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace tamsel {

// The handlers only write the signal's number into a pipe; the callback runs later in the
// event loop. One instance per program; the handlers are restored when it goes.
class SignalClose : public QObject {
  Q_OBJECT
 public:
  explicit SignalClose(std::function<void(int signal)> on_signal, QObject* parent = nullptr);
  ~SignalClose() override;

  SignalClose(const SignalClose&) = delete;
  SignalClose& operator=(const SignalClose&) = delete;

 private:
  void ReadSignal();

  std::function<void(int)> on_signal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tamsel
