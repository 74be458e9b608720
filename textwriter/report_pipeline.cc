// Reports made ahead by worker threads and by the run's own thread,
// written in order by the run's thread.
#include "textwriter/report_pipeline.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace torv {
namespace {

// Thrown into a worker's making of a report when the pipeline stops.
struct Stopped {};

// The buffers of pieces kept for reuse.
constexpr std::size_t kFreeBuffers = 4;

// A sink that hands each piece straight to the writer, cut where a
// worker's would be, and transformed here.
class DirectSink : public ReportSink {
 public:
  explicit DirectSink(const std::function<void(std::string_view)>& write)
      : ReportSink(ReportPipeline::kPieceSize), write_(write) {}

 protected:
  Buffer TakeBuffer(Buffer gathered) override {
    write_(transform() != nullptr
               ? Transformed(transform(), gathered.view(), &transformed_)
               : gathered.view());
    gathered.size = 0;
    return gathered;
  }

 private:
  const std::function<void(std::string_view)>& write_;
  Buffer transformed_;
};

}  // namespace

// The sink a worker makes its reports into: each piece goes to the queue
// of the report in hand, with its buffer.
class ReportPipeline::PieceSink : public ReportSink {
 public:
  explicit PieceSink(ReportPipeline& pipeline)
      : ReportSink(ReportPipeline::kPieceSize), pipeline_(pipeline) {}
  // The report that the pieces from now on belong to, made afresh.
  void set_report(std::size_t report) {
    report_ = report;
    SetTransform(nullptr);
  }

 protected:
  // The buffer itself goes to the writing thread, in exchange for one it
  // has written out; that thread transforms the bytes as it writes them,
  // so that the work is shared between the threads.
  Buffer TakeBuffer(Buffer gathered) override {
    return pipeline_.Put(report_, transform(), std::move(gathered));
  }

 private:
  ReportPipeline& pipeline_;
  std::size_t report_ = 0;
};

unsigned ReportWorkers() {
  // The run's own thread is busy writing the reports into their files; one
  // worker keeps ahead of it. More make a run little faster on a machine of
  // many cores, and each holds the numbers of a period (4 MiB at 65,535
  // areas), past what a run may take.
  return 1;
}

ReportPipeline::ReportPipeline(std::size_t reports, Make make, unsigned workers,
                               std::size_t bytes_ahead,
                               const std::vector<bool>& left)
    : make_(std::move(make)),
      bytes_ahead_limit_(bytes_ahead),
      reports_ahead_(workers * kReportsAhead),
      reports_(reports) {
  std::size_t rank = 0;
  for (std::size_t report = 0; report < reports; ++report) {
    reports_[report].left = report < left.size() && left[report];
    reports_[report].rank = rank;
    rank += reports_[report].left ? 0 : 1;
  }
  SkipLeft();
  for (unsigned w = 0; w < workers; ++w) {
    try {
      threads_.emplace_back([this, w] { Work(w); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for; with none, Take makes the reports.
      break;
    }
  }
}

ReportPipeline::~ReportPipeline() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void ReportPipeline::SkipLeft() {
  while (next_ < reports_.size() && reports_[next_].left) {
    ++next_;
  }
}

void ReportPipeline::Work(unsigned worker) {
  PieceSink sink(*this);
  for (;;) {
    std::size_t report = 0;
    {
      // The workers begin the first reports while the run's thread still
      // works on the database, and later keep each to the report being
      // written or one of the few after it that they make.
      std::unique_lock<std::mutex> hold(mutex_);
      changed_.wait(hold, [&] {
        return stopping_ || next_ >= reports_.size() ||
               reports_[next_].rank <= reports_[taking_].rank + reports_ahead_;
      });
      if (stopping_ || next_ >= reports_.size()) {
        return;
      }
      report = next_++;
      reports_[report].claimed = true;
      SkipLeft();
    }
    sink.set_report(report);
    std::exception_ptr failure;
    try {
      make_(report, worker, sink);
      sink.HandOn();
    } catch (const Stopped&) {
      return;
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      reports_[report].done = true;
      reports_[report].failure = failure;
    }
    changed_.notify_all();
    if (failure) {
      // The run stops when it comes to this report.
      return;
    }
  }
}

ReportPipeline::Piece ReportPipeline::FreeBuffer(std::size_t capacity) {
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->capacity >= capacity) {
      Piece buffer = std::move(*it);
      free_.erase(it);
      buffer.size = 0;
      return buffer;
    }
  }
  return Piece{};
}

ReportPipeline::Piece ReportPipeline::Put(std::size_t report,
                                          ReportSink::Transform transform,
                                          Piece piece) {
  std::unique_lock<std::mutex> hold(mutex_);
  Report& put = reports_[report];
  // The report being written may be a few pieces ahead of the writer;
  // later ones share a small budget of memory.
  changed_.wait(hold, [&] {
    return stopping_ ||
           (report == taking_ && started_
                ? put.pieces.size() < kPiecesAhead
                : bytes_ahead_ == 0 ||
                      bytes_ahead_ + piece.capacity <= bytes_ahead_limit_);
  });
  if (stopping_) {
    throw Stopped();
  }
  if (report != taking_ || !started_) {
    bytes_ahead_ += piece.capacity;
    put.bytes_ahead += piece.capacity;
  }
  const std::size_t capacity = piece.capacity;
  put.pieces.push_back(Queued{std::move(piece), transform});
  Piece next = FreeBuffer(capacity);
  hold.unlock();
  changed_.notify_all();
  return next;
}

void ReportPipeline::Take(std::size_t report,
                          const std::function<void(std::string_view)>& write) {
  std::unique_lock<std::mutex> hold(mutex_);
  Report& taken = reports_[report];
  taking_ = report;
  started_ = true;
  // Its pieces are no longer ahead of the writer.
  bytes_ahead_ -= taken.bytes_ahead;
  taken.bytes_ahead = 0;
  if (!taken.claimed) {
    // Nobody has begun it (there is no worker, or it is left to this
    // thread): it is made here, each piece written as it comes.
    taken.claimed = true;
    next_ = std::max(next_, report + 1);
    SkipLeft();
    hold.unlock();
    changed_.notify_all();
    DirectSink sink(write);
    make_(report, workers(), sink);
    sink.HandOn();
    return;
  }
  hold.unlock();
  changed_.notify_all();
  for (;;) {
    hold.lock();
    changed_.wait(hold, [&] { return !taken.pieces.empty() || taken.done; });
    if (taken.pieces.empty()) {
      if (taken.failure) {
        std::rethrow_exception(taken.failure);
      }
      return;
    }
    auto [piece, transform] = std::move(taken.pieces.front());
    taken.pieces.pop_front();
    hold.unlock();
    changed_.notify_all();
    if (transform != nullptr) {
      write(ReportSink::Transformed(transform, piece.view(), &transformed_));
    } else {
      write(piece.view());
    }
    hold.lock();
    if (free_.size() < kFreeBuffers) {
      free_.push_back(std::move(piece));
    }
    hold.unlock();
  }
}

void ReportPipeline::Pass(std::size_t report) {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    taking_ = report;
    started_ = true;
    reports_[report].claimed = true;
    next_ = std::max(next_, report + 1);
    SkipLeft();
  }
  changed_.notify_all();
}

}  // namespace torv
