// Reports made ahead by worker threads, written in order by the run.
#include "textwriter/report_pipeline.h"

#include <system_error>
#include <utility>

namespace torv {
namespace {

// Thrown into a worker's making of a report when the pipeline stops.
struct Stopped {};

}  // namespace

// The sink a worker makes its reports into: each piece goes to the queue
// of the report in hand.
class ReportPipeline::PieceSink : public ByteSink {
 public:
  explicit PieceSink(ReportPipeline& pipeline) : pipeline_(pipeline) {}
  // The report that the pieces from now on belong to, made afresh.
  void set_report(std::size_t report) {
    report_ = report;
    SetTransform(nullptr);
  }

 protected:
  void Take(std::string_view piece) override { pipeline_.Put(report_, piece); }

 private:
  ReportPipeline& pipeline_;
  std::size_t report_ = 0;
};

unsigned ReportWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

ReportPipeline::ReportPipeline(const std::vector<std::size_t>& group_sizes,
                               Make make, unsigned workers)
    : make_(std::move(make)) {
  std::size_t start = 0;
  for (std::size_t size : group_sizes) {
    group_starts_.push_back(start);
    start += size;
  }
  group_starts_.push_back(start);
  reports_.resize(start);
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

void ReportPipeline::Work(unsigned worker) {
  PieceSink sink(*this);
  for (;;) {
    std::size_t group = 0;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      if (stopping_ || next_group_ + 1 >= group_starts_.size()) {
        return;
      }
      group = next_group_++;
    }
    for (std::size_t r = group_starts_[group]; r < group_starts_[group + 1];
         ++r) {
      sink.set_report(r);
      std::exception_ptr failure;
      try {
        make_(r, worker, sink);
        sink.HandOn();
      } catch (const Stopped&) {
        return;
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> hold(mutex_);
        reports_[r].done = true;
        reports_[r].failure = failure;
      }
      changed_.notify_all();
      if (failure) {
        // The run stops when it comes to this report.
        return;
      }
    }
  }
}

std::string ReportPipeline::Buffer() {
  if (free_.empty()) {
    return std::string();
  }
  std::string buffer = std::move(free_.back());
  free_.pop_back();
  return buffer;
}

void ReportPipeline::Put(std::size_t report, std::string_view piece) {
  std::unique_lock<std::mutex> hold(mutex_);
  changed_.wait(hold, [&] {
    return stopping_ || reports_[report].pieces.size() < kPiecesAhead;
  });
  if (stopping_) {
    throw Stopped();
  }
  std::string buffer = Buffer();
  hold.unlock();
  buffer.assign(piece);
  hold.lock();
  reports_[report].pieces.push_back(std::move(buffer));
  hold.unlock();
  changed_.notify_all();
}

void ReportPipeline::Take(std::size_t report,
                          const std::function<void(std::string_view)>& write) {
  if (threads_.empty()) {
    // No worker: the report is made here, each piece written as it comes.
    class Direct : public ByteSink {
     public:
      explicit Direct(const std::function<void(std::string_view)>& write)
          : write_(write) {}

     protected:
      void Take(std::string_view piece) override { write_(piece); }

     private:
      const std::function<void(std::string_view)>& write_;
    } sink(write);
    make_(report, 0, sink);
    sink.HandOn();
    return;
  }
  Report& taken = reports_[report];
  for (;;) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [&] { return !taken.pieces.empty() || taken.done; });
    if (taken.pieces.empty()) {
      if (taken.failure) {
        std::rethrow_exception(taken.failure);
      }
      return;
    }
    std::string piece = std::move(taken.pieces.front());
    taken.pieces.pop_front();
    hold.unlock();
    changed_.notify_all();
    write(piece);
    hold.lock();
    free_.push_back(std::move(piece));
  }
}

}  // namespace torv
