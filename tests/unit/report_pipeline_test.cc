// Tests of the reports made by worker threads and taken in order.
#include "textwriter/report_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace torv {
namespace {

// Report i: i + 1 pieces' worth of its letter, so that the larger reports
// span several pieces.
std::string Text(std::size_t report) {
  return std::string((report + 1) * ByteSink::kPieceSize / 2 + report,
                     static_cast<char>('a' + report));
}

TEST(ReportPipelineTest, ReportsComeWholeAndInOrderOnAnyNumberOfWorkers) {
  const std::vector<std::size_t> groups = {3, 1, 2, 1};
  for (unsigned workers : {0u, 1u, 2u, 5u}) {
    SCOPED_TRACE(workers);
    std::mutex mutex;
    std::map<std::size_t, unsigned> made_by;
    ReportPipeline pipeline(
        groups,
        [&](std::size_t report, unsigned worker, ByteSink& sink) {
          {
            const std::lock_guard<std::mutex> hold(mutex);
            made_by[report] = worker;
          }
          const std::string text = Text(report);
          // In uneven bits, as the bulletins' lines come.
          for (std::size_t at = 0; at < text.size(); at += 1000) {
            sink.Write(std::string_view(text).substr(at, 1000));
          }
        },
        workers);
    EXPECT_EQ(pipeline.workers(), workers);
    for (std::size_t report = 0; report < 7; ++report) {
      std::vector<std::size_t> sizes;
      std::string taken;
      pipeline.Take(report, [&](std::string_view piece) {
        sizes.push_back(piece.size());
        taken += piece;
      });
      EXPECT_EQ(taken, Text(report)) << report;
      // Whole pieces but the last, as a file written on one thread gets.
      for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        EXPECT_GE(sizes[i], ByteSink::kPieceSize) << report;
      }
    }
    // The reports of a group are made by one worker, one after another.
    EXPECT_EQ(made_by[0], made_by[1]);
    EXPECT_EQ(made_by[1], made_by[2]);
    EXPECT_EQ(made_by[4], made_by[5]);
  }
}

TEST(ReportPipelineTest, WhatMakingThrowsComesOutOfTakingThatReport) {
  for (unsigned workers : {0u, 2u}) {
    SCOPED_TRACE(workers);
    ReportPipeline pipeline(
        {1, 1, 1},
        [](std::size_t report, unsigned, ByteSink& sink) {
          sink.Write("made");
          if (report == 1) {
            throw std::runtime_error("no memory");
          }
        },
        workers);
    std::string first;
    pipeline.Take(0, [&](std::string_view piece) { first += piece; });
    EXPECT_EQ(first, "made");
    EXPECT_THROW(pipeline.Take(1, [](std::string_view) {}), std::runtime_error);
  }
}

// A worker gets at most a few pieces ahead of the writing thread, and a
// pipeline dropped before its reports are taken stops its workers.
TEST(ReportPipelineTest, WorkersWaitForTheWriterAndStopWithThePipeline) {
  constexpr std::size_t kLine = 4096;
  constexpr std::size_t kLines = 50 * ByteSink::kPieceSize / kLine;
  std::atomic<std::size_t> written{0};
  {
    ReportPipeline pipeline(
        {1},
        [&](std::size_t, unsigned, ByteSink& sink) {
          const std::string line(kLine, 'x');
          for (std::size_t i = 0; i < kLines; ++i) {
            sink.Write(line);
            written += kLine;
          }
        },
        1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The pieces queued, the one waiting to be queued and the one being
    // gathered.
    EXPECT_LE(written.load(), (ReportPipeline::kPiecesAhead + 2) *
                                  (ByteSink::kPieceSize + kLine));
  }
  EXPECT_LT(written.load(), kLines * kLine);
}

}  // namespace
}  // namespace torv
