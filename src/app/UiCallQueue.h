#pragma once
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvex {

// Calls that other threads hand to the user-interface thread, carried out there in the order
// they were handed over. The threads share nothing but this queue under its own lock; the
// user-interface thread is woken by a queued slot call that carries no data. A call must own
// copies of what it touches: after Close it is dropped instead of carried out.
class UiCallQueue : public QObject {
  Q_OBJECT

 public:
  // Created on the user-interface thread, which must run an event loop.
  UiCallQueue();

  bool OnUiThread() const { return std::this_thread::get_id() == uiThread_; }
  // Queues a call and returns at once.
  void Post(std::function<void()> call);
  // Queues a call and waits until it has been carried out; false when it never will be (after
  // Close).
  bool PostAndWait(std::function<void()> call);
  // Drops the queued calls; from now on nothing is queued and every wait ends at once.
  void Close();

 private:
  Q_INVOKABLE void RunQueued();
  // Queues under the lock the caller holds and wakes the user-interface thread.
  void QueueLocked(std::function<void()> call);

  const std::thread::id uiThread_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::deque<std::function<void()>> calls_;  // guarded by mutex_
  bool closed_ = false;                      // guarded by mutex_
};

}  // namespace tarvex
