#include "tests/planner/data/FifoWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace varnak::test {

TFifoWatch::TFifoWatch(const QString& Path) : FPath(Path) {
  if (::mkfifo(QFile::encodeName(Path).constData(), 0600) != 0) {
    FFailure = "mkfifo " + Path.toStdString() + ": " + std::strerror(errno);
    return;
  }
  FThread = std::thread([this] { Watch(); });
}

TFifoWatch::~TFifoWatch() {
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

void TFifoWatch::Watch() {
  const QByteArray Name = QFile::encodeName(FPath);
  while (!FStop) {
    // Opening the writing end without blocking succeeds only while a
    // reader has the FIFO open or waits in its open.
    const int Handle = ::open(Name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (Handle >= 0) {
      struct stat Status {};
      if (::fstat(Handle, &Status) == 0 && S_ISFIFO(Status.st_mode)) FOpened = true;
      ::close(Handle);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace varnak::test
