// The reports of a run made on the machine's cores.
//
// Worker threads make the bytes of the reports in the order of the run,
// into pieces of memory, each worker a report at a time and at most a few
// reports ahead of the one being written; the run's own thread takes the
// pieces report by report in that order and writes them. Every file
// operation thus stays on the run's thread, in the order and the pieces of
// a run on one core, and a failure there stops the run with the earlier
// reports in place and the later ones untouched. The workers keep at most
// a few pieces ahead of the writing thread, whatever the size of the
// reports, so memory does not grow with them.
#ifndef TORV_TEXTWRITER_REPORT_PIPELINE_H_
#define TORV_TEXTWRITER_REPORT_PIPELINE_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "textwriter/report_sink.h"

namespace torv {

class ReportPipeline {
 public:
  // Makes report `report` into `sink` on the thread numbered `maker`: 0 to
  // workers - 1 for the workers, `workers` for the run's own thread (when
  // there is no worker). A thread makes one report at a time, so
  // per-thread state can carry work from one report to the next. What it
  // throws reaches Take.
  using Make =
      std::function<void(std::size_t report, unsigned maker, ReportSink& sink)>;

  // The size of the pieces the workers hand over.
  static constexpr std::size_t kPieceSize = std::size_t{256} << 10;
  // The pieces of the report being written that may wait for the writer.
  static constexpr std::size_t kPiecesAhead = 4;
  // The reports after the one being written that each worker may begin,
  // within the bytes ahead.
  static constexpr std::size_t kReportsAhead = 8;

  // Starts up to `workers` threads (with none, or none the system would
  // start, Take makes every report itself). The pieces of the reports after
  // the one being written may take `bytes_ahead` bytes of memory in all:
  // their buffers, so that a small report counts as the buffer it holds.
  // The reports marked in `left` are left to the writing thread: no worker
  // makes them, Take makes them there, or Pass passes over them.
  ReportPipeline(std::size_t reports, Make make, unsigned workers,
                 std::size_t bytes_ahead, const std::vector<bool>& left = {});
  // Stops the workers, drops what they made and waits for them.
  ~ReportPipeline();
  ReportPipeline(const ReportPipeline&) = delete;
  ReportPipeline& operator=(const ReportPipeline&) = delete;

  // Hands the bytes of the report to `write`, in order. The reports must be
  // taken in order, each once. Rethrows what making the report threw; what
  // `write` throws leaves the pipeline to be destroyed.
  void Take(std::size_t report,
            const std::function<void(std::string_view)>& write);

  // Takes the place of Take for a report left to the writing thread that
  // is not made at all.
  void Pass(std::size_t report);

  // The threads started.
  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  using Piece = ByteSink::Buffer;
  // A piece waiting for the writer, with what turns its bytes into the
  // report's (none: they are the report's).
  struct Queued {
    Piece piece;
    ReportSink::Transform transform = nullptr;
  };
  struct Report {
    bool claimed = false;  // begun by a worker or by the writing thread
    bool left = false;     // for the writing thread only
    std::size_t rank = 0;  // the reports before it that the workers make
    std::deque<Queued> pieces;
    std::size_t bytes_ahead = 0;  // buffers queued while another was written
    bool done = false;
    std::exception_ptr failure;
  };
  class PieceSink;

  void Work(unsigned worker);
  // Moves next_ past the reports left to the writing thread. Under the lock.
  void SkipLeft();
  // Called by a worker's sink: waits for room, queues the piece (its bytes
  // to be transformed by `transform` when written, unless null), and gives
  // back a free buffer (or none) for the next one.
  Piece Put(std::size_t report, ReportSink::Transform transform, Piece piece);
  // A free buffer that holds at least `capacity` bytes, or none. Under the
  // lock.
  Piece FreeBuffer(std::size_t capacity);

  Make make_;
  const std::size_t bytes_ahead_limit_;
  const std::size_t reports_ahead_;  // kReportsAhead for each worker
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Report> reports_;   // a deque: a Report cannot be copied
  std::vector<Piece> free_;      // buffers written out, for reuse
  Piece transformed_;            // the writing thread's, for transformed pieces
  std::size_t taking_ = 0;       // the report being written
  bool started_ = false;         // whether the writing has begun
  std::size_t next_ = 0;         // the first report nobody has claimed
  std::size_t bytes_ahead_ = 0;  // buffers queued of reports not taken yet
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The workers a run starts: one, beside the run's own thread.
unsigned ReportWorkers();

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_PIPELINE_H_
