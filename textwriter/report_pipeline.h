// The reports of a run made on the machine's cores.
//
// Worker threads make the bytes of the reports, group after group in the
// order of the run, each a few pieces ahead of the thread that writes
// them; the run's own thread takes them report by report in that order and
// writes them. Every file operation thus stays on the run's thread, in the
// order and the pieces of a run on one core, and a failure there stops the
// run with the earlier reports in place and the later ones untouched. No
// report is held whole in memory: a worker waits while the pieces it made
// are not yet taken.
#ifndef TORV_TEXTWRITER_REPORT_PIPELINE_H_
#define TORV_TEXTWRITER_REPORT_PIPELINE_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/byte_sink.h"

namespace torv {

class ReportPipeline {
 public:
  // Makes report `report` into `sink`, on the worker numbered `worker`
  // (0 to workers - 1; 0 when the run's own thread makes it). The reports
  // of a group are made one after the other by one worker, so per-worker
  // state can carry work from one to the next. What it throws reaches Take.
  using Make =
      std::function<void(std::size_t report, unsigned worker, ByteSink& sink)>;

  // The pieces a worker may make ahead of the writing thread, per report.
  static constexpr std::size_t kPiecesAhead = 2;

  // `group_sizes`: how many consecutive reports each group holds, in the
  // order of the run. Starts up to `workers` threads; with none (or none
  // that the system would start) Take makes each report itself.
  ReportPipeline(const std::vector<std::size_t>& group_sizes, Make make,
                 unsigned workers);
  // Stops the workers, drops what they made and waits for them.
  ~ReportPipeline();
  ReportPipeline(const ReportPipeline&) = delete;
  ReportPipeline& operator=(const ReportPipeline&) = delete;

  // Hands the pieces of the report to `write`, in order. The reports must
  // be taken in order, each once. Rethrows what making the report threw;
  // what `write` throws leaves the pipeline to be destroyed.
  void Take(std::size_t report,
            const std::function<void(std::string_view)>& write);

  // The threads started.
  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  struct Report {
    std::deque<std::string> pieces;
    bool done = false;
    std::exception_ptr failure;
  };
  class PieceSink;

  void Work(unsigned worker);
  // Called by a worker's sink: waits for room, then queues the piece.
  void Put(std::size_t report, std::string_view piece);
  // A buffer for a piece, reused when one is free.
  std::string Buffer();

  Make make_;
  std::vector<std::size_t> group_starts_;  // and the end of the last
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Report> reports_;
  std::vector<std::string> free_;  // buffers of pieces taken
  std::size_t next_group_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The workers a run starts: one for each core, at least one.
unsigned ReportWorkers();

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_PIPELINE_H_
