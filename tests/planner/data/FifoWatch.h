#pragma once
// A FIFO made in place of a file, watched while the guard lives: whoever
// opens it for reading is noticed and let go at once (the watch opens the
// writing end and closes it, so a blocked open returns and the first read
// meets the end), so that a test of a program that would hang on it shows
// the fault and ends.

#include <QString>
#include <atomic>
#include <string>
#include <thread>

namespace varnak::test {

class TFifoWatch {
public:
  // Makes the FIFO at Path and starts watching. REQUIRES: nothing is at
  // Path; Failure() says why the FIFO could not be made.
  explicit TFifoWatch(const QString& Path);
  // Stops watching; the FIFO (or what took its place) stays.
  ~TFifoWatch();
  TFifoWatch(const TFifoWatch&) = delete;
  TFifoWatch& operator=(const TFifoWatch&) = delete;

  // True once anyone opened the FIFO for reading.
  bool Opened() const noexcept { return FOpened; }
  const std::string& Failure() const noexcept { return FFailure; }

private:
  void Watch();

  QString FPath;
  std::string FFailure;
  std::atomic<bool> FOpened = false, FStop = false;
  std::thread FThread;
};

}  // namespace varnak::test
