#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/UiCallQueue.h"
#include "platform/UserInterface.h"

namespace tarvex {

// Where the work hands its views what they show.
enum class ViewsMoment { Redraw, ViewSwitch };

// Runs a document's commands (and the main frame its import) on a worker thread, one at a time,
// so that the window stays alive while a command waits for the network or the disk. It is also the
// user interface the document's components call: every call is carried out by `target` on the
// user-interface thread, in the order the work made them, and the calls that need an answer or
// touch what the work reads (dialogs, message boxes, views, redraws, opening a report) make the
// worker wait until they are done. So the document is touched by the worker while it works and by
// the user-interface thread only while the worker waits or rests. The worker never calls the
// toolkit itself: its calls travel through a UiCallQueue.
class DocumentWorker : public UserInterface {
 public:
  // `target` is the frame's own user interface; it is called on the thread that creates the
  // worker, which must run an event loop.
  explicit DocumentWorker(UserInterface& target);
  // Shuts down first: a command still running is cancelled and waited for.
  ~DocumentWorker() override;
  DocumentWorker(const DocumentWorker&) = delete;
  DocumentWorker& operator=(const DocumentWorker&) = delete;

  // ---- user-interface thread ----
  // True from Start until `finished` has run.
  bool Busy() const { return busy_; }
  // Runs `work` on a new worker thread; `finished` runs on the user-interface thread after every
  // call the work made has been carried out. False (nothing started) while a command runs or
  // after Shutdown.
  bool Start(std::function<void()> work, std::function<void()> finished);
  // Asks the running command to stop: Cancelled() answers true until the next Start.
  void Cancel() { cancelled_ = true; }
  // For a worker that must end now (its window is being destroyed): cancels the command, stops
  // carrying out its calls (from now on each is answered at once, as for a cancelled run) and
  // waits for the worker thread to end. `finished` does not run.
  void Shutdown();
  // What the views show of the work: `take` runs on the worker's thread where the work asks
  // for a redraw or another view, and copies what the views show out of what the work changes;
  // the call it returns hands that copy to the views on the user-interface thread, before the
  // target's UpdateAllViews or ShowView.
  using ViewsTaker = std::function<std::function<void()>(ViewsMoment)>;
  void TakeViewsWith(ViewsTaker take) { takeViews_ = std::move(take); }

  // ---- UserInterface: called by the work; on the user-interface thread they go straight to
  // the target ----
  // After a cancel a message no longer stops the user: it goes to the status line.
  void Message(const std::string& text) override;
  void SetProgressRange(int upper) override;
  void StepProgress() override;
  void OpenDocument(const std::string& path) override;
  // After a cancel every dialog is answered with Cancel, unseen.
  bool RunDialog(DialogModel& model) override;
  void ShowView(ViewKind view) override;
  void UpdateAllViews() override;
  bool Cancelled() const override { return cancelled_; }
  void ShowStatus(const std::string& text) override;

 private:
  void WorkDone();

  UserInterface& target_;
  UiCallQueue calls_;
  std::thread thread_;
  std::atomic<bool> cancelled_{false};
  // User-interface thread only.
  bool busy_ = false;
  bool shutDown_ = false;
  std::function<void()> finished_;
  ViewsTaker takeViews_;
};

}  // namespace tarvex
