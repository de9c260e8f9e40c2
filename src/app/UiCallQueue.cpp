#include "app/UiCallQueue.h"

#include <memory>
#include <utility>

namespace tarvex {

UiCallQueue::UiCallQueue() : uiThread_(std::this_thread::get_id()) {}

void UiCallQueue::QueueLocked(std::function<void()> call) {
  calls_.push_back(std::move(call));
  // Posted while the lock is held, so that Close (which takes it) can never overtake the
  // wake-up of an object its owner is about to destroy.
  QMetaObject::invokeMethod(this, "RunQueued", Qt::QueuedConnection);
}

void UiCallQueue::Post(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!closed_) QueueLocked(std::move(call));
}

bool UiCallQueue::PostAndWait(std::function<void()> call) {
  // `done` is read and written under mutex_ only.
  auto done = std::make_shared<bool>(false);
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_) return false;
  QueueLocked([this, done, call = std::move(call)] {
    call();
    {
      std::lock_guard<std::mutex> answeredLock(mutex_);
      *done = true;
    }
    answered_.notify_all();
  });
  answered_.wait(lock, [&] { return *done || closed_; });
  return *done;
}

void UiCallQueue::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    calls_.clear();
  }
  answered_.notify_all();
}

void UiCallQueue::RunQueued() {
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (calls_.empty()) return;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
  }
}

}  // namespace tarvex
