#include "app/DocumentWorker.h"

#include <memory>
#include <utility>

#include "platform/DialogModel.h"

namespace tarvex {

DocumentWorker::DocumentWorker(UserInterface& target)
    : target_(target), uiThread_(std::this_thread::get_id()) {}

DocumentWorker::~DocumentWorker() {
  Shutdown();
}

bool DocumentWorker::Start(std::function<void()> work, std::function<void()> finished) {
  if (busy_) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutDown_) return false;
  }
  busy_ = true;
  cancelled_ = false;
  finished_ = std::move(finished);
  thread_ = std::thread([this, work = std::move(work)] {
    work();
    // Queued behind every call the work made, so `finished` sees them all carried out.
    Tell([this] { WorkDone(); });
  });
  return true;
}

void DocumentWorker::WorkDone() {
  if (thread_.joinable()) thread_.join();
  busy_ = false;
  auto finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished();
}

void DocumentWorker::Shutdown() {
  cancelled_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shutDown_ = true;
    calls_.clear();
  }
  answered_.notify_all();
  if (thread_.joinable()) thread_.join();
  busy_ = false;
  finished_ = nullptr;
}

void DocumentWorker::QueueLocked(std::function<void()> call) {
  calls_.push_back(std::move(call));
  // Posted while the lock is held, so that Shutdown (which takes it) can never overtake a wake-up
  // of an object it is about to destroy.
  QMetaObject::invokeMethod(this, "RunQueuedCalls", Qt::QueuedConnection);
}

void DocumentWorker::Tell(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!shutDown_) QueueLocked(std::move(call));
}

bool DocumentWorker::Ask(std::function<void()> call) {
  // `done` is read and written under mutex_ only.
  auto done = std::make_shared<bool>(false);
  std::unique_lock<std::mutex> lock(mutex_);
  if (shutDown_) return false;
  QueueLocked([this, done, call = std::move(call)] {
    call();
    {
      std::lock_guard<std::mutex> answeredLock(mutex_);
      *done = true;
    }
    answered_.notify_all();
  });
  answered_.wait(lock, [&] { return *done || shutDown_; });
  return *done;
}

void DocumentWorker::RunQueuedCalls() {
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

void DocumentWorker::Message(const std::string& text) {
  if (OnUiThread()) return target_.Message(text);
  if (Cancelled()) return StatusLine(text);
  Ask([this, text] { target_.Message(text); });
}

void DocumentWorker::SetProgressRange(int upper) {
  if (OnUiThread()) return target_.SetProgressRange(upper);
  Tell([this, upper] { target_.SetProgressRange(upper); });
}

void DocumentWorker::StepProgress() {
  if (OnUiThread()) return target_.StepProgress();
  Tell([this] { target_.StepProgress(); });
}

void DocumentWorker::OpenDocument(const std::string& path) {
  if (OnUiThread()) return target_.OpenDocument(path);
  Ask([this, path] { target_.OpenDocument(path); });
}

bool DocumentWorker::RunDialog(DialogModel& model) {
  if (OnUiThread()) return target_.RunDialog(model);
  if (Cancelled()) return false;
  // The dialog edits a copy, so that nothing on the user-interface thread ever refers to the
  // worker's own objects.
  struct Answer {
    DialogModel model;
    bool ok = false;
  };
  auto answer = std::make_shared<Answer>(Answer{model, false});
  if (!Ask([this, answer] { answer->ok = target_.RunDialog(answer->model); })) return false;
  if (answer->ok) model = answer->model;
  return answer->ok;
}

void DocumentWorker::ShowView(ViewKind view) {
  if (OnUiThread()) return target_.ShowView(view);
  Ask([this, view] { target_.ShowView(view); });
}

void DocumentWorker::UpdateAllViews() {
  if (OnUiThread()) return target_.UpdateAllViews();
  Ask([this] { target_.UpdateAllViews(); });
}

void DocumentWorker::StatusLine(const std::string& text) {
  if (OnUiThread()) return target_.StatusLine(text);
  Tell([this, text] { target_.StatusLine(text); });
}

}  // namespace tarvex
