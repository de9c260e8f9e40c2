#include "app/DocumentWorker.h"

#include <memory>
#include <utility>

#include "platform/DialogModel.h"

namespace tarvex {

DocumentWorker::DocumentWorker(UserInterface& target) : target_(target) {}

DocumentWorker::~DocumentWorker() {
  Shutdown();
}

bool DocumentWorker::Start(std::function<void()> work, std::function<void()> finished) {
  if (busy_ || shutDown_) return false;
  busy_ = true;
  cancelled_ = false;
  finished_ = std::move(finished);
  thread_ = std::thread([this, work = std::move(work)] {
    work();
    // Queued behind every call the work made, so `finished` sees them all carried out.
    calls_.Post([this] { WorkDone(); });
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
  shutDown_ = true;
  calls_.Close();
  if (thread_.joinable()) thread_.join();
  busy_ = false;
  finished_ = nullptr;
}

void DocumentWorker::Message(const std::string& text) {
  if (calls_.OnUiThread()) return target_.Message(text);
  if (Cancelled()) return ShowStatus(text);
  calls_.PostAndWait([this, text] { target_.Message(text); });
}

void DocumentWorker::SetProgressRange(int upper) {
  if (calls_.OnUiThread()) return target_.SetProgressRange(upper);
  calls_.Post([this, upper] { target_.SetProgressRange(upper); });
}

void DocumentWorker::StepProgress() {
  if (calls_.OnUiThread()) return target_.StepProgress();
  calls_.Post([this] { target_.StepProgress(); });
}

void DocumentWorker::OpenDocument(const std::string& path) {
  if (calls_.OnUiThread()) return target_.OpenDocument(path);
  calls_.PostAndWait([this, path] { target_.OpenDocument(path); });
}

bool DocumentWorker::RunDialog(DialogModel& model) {
  if (calls_.OnUiThread()) return target_.RunDialog(model);
  if (Cancelled()) return false;
  // The dialog edits a copy, so that nothing on the user-interface thread ever refers to the
  // worker's own objects.
  struct Answer {
    DialogModel model;
    bool ok = false;
  };
  auto answer = std::make_shared<Answer>(Answer{model, false});
  if (!calls_.PostAndWait([this, answer] { answer->ok = target_.RunDialog(answer->model); }))
    return false;
  if (answer->ok) model = answer->model;
  return answer->ok;
}

void DocumentWorker::ShowView(ViewKind view) {
  if (calls_.OnUiThread()) return target_.ShowView(view);
  std::function<void()> hand = takeViews_ ? takeViews_(ViewsMoment::ViewSwitch) : nullptr;
  calls_.PostAndWait([this, view, hand = std::move(hand)] {
    if (hand) hand();
    target_.ShowView(view);
  });
}

void DocumentWorker::UpdateAllViews() {
  if (calls_.OnUiThread()) return target_.UpdateAllViews();
  std::function<void()> hand = takeViews_ ? takeViews_(ViewsMoment::Redraw) : nullptr;
  calls_.PostAndWait([this, hand = std::move(hand)] {
    if (hand) hand();
    target_.UpdateAllViews();
  });
}

void DocumentWorker::ShowStatus(const std::string& text) {
  if (calls_.OnUiThread()) return target_.ShowStatus(text);
  calls_.Post([this, text] { target_.ShowStatus(text); });
}

}  // namespace tarvex
