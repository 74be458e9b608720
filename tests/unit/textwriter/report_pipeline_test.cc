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

// Every byte twice, as the UTF-8 flavour makes more bytes than it is given.
char* Doubled(std::string_view in, char* out) {
  for (char c : in) {
    *out++ = c;
    *out++ = c;
  }
  return out;
}

std::string Expected(std::size_t report) {
  std::string text;
  if (report % 2 == 1) {
    const std::string given = Text(report);
    text.resize(given.size() * 2);
    Doubled(given, text.data());
  } else {
    text = Text(report);
  }
  return text;
}

// Whatever the workers and whichever buffers come back to them, the reports
// come whole, in order and cut into the same pieces, so that a run makes
// the same calls every time.
TEST(ReportPipelineTest, ReportsComeWholeAndInOrderOnAnyNumberOfWorkers) {
  constexpr std::size_t kReports = 7;
  // The pieces of each report made without workers.
  std::vector<std::vector<std::size_t>> alone;
  for (unsigned workers : {0u, 1u, 2u, 5u}) {
    SCOPED_TRACE(workers);
    std::mutex mutex;
    std::map<std::size_t, std::vector<unsigned>> made_by;
    ReportPipeline pipeline(
        kReports,
        [&](std::size_t report, unsigned maker, ReportSink& sink) {
          {
            const std::lock_guard<std::mutex> hold(mutex);
            made_by[report].push_back(maker);
          }
          if (report % 2 == 1) {
            sink.SetTransform(Doubled);
          }
          const std::string text = Text(report);
          // In uneven bits, as the bulletins' lines come.
          for (std::size_t at = 0; at < text.size(); at += 1000) {
            sink.Write(std::string_view(text).substr(at, 1000));
          }
        },
        workers, std::size_t{1} << 20);
    EXPECT_EQ(pipeline.workers(), workers);
    for (std::size_t report = 0; report < kReports; ++report) {
      std::vector<std::size_t> sizes;
      std::string taken;
      pipeline.Take(report, [&](std::string_view piece) {
        sizes.push_back(piece.size());
        taken += piece;
      });
      EXPECT_EQ(taken, Expected(report)) << report;
      // Whole pieces but the last, so that the file gets few large writes.
      for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        EXPECT_GE(sizes[i], ReportPipeline::kPieceSize) << report;
      }
      if (workers == 0) {
        alone.push_back(sizes);
      } else {
        EXPECT_EQ(sizes, alone[report]) << report;
      }
    }
    // Each report made once, by a worker or by the writing thread.
    EXPECT_EQ(made_by.size(), kReports);
    for (const auto& [report, makers] : made_by) {
      ASSERT_EQ(makers.size(), 1u) << report;
      EXPECT_LE(makers[0], workers) << report;
    }
  }
}

// No worker makes a report left to the writing thread: taking it makes it
// there, passing over it makes nothing, and the others come as ever.
TEST(ReportPipelineTest, ReportsLeftToTheWriterAreMadeWhenTakenOrPassedOver) {
  const std::vector<bool> left = {false, true, false, true, true, false};
  constexpr std::size_t kPassed = 3;
  for (unsigned workers : {0u, 1u, 2u}) {
    SCOPED_TRACE(workers);
    std::mutex mutex;
    std::map<std::size_t, std::vector<unsigned>> made_by;
    ReportPipeline pipeline(
        left.size(),
        [&](std::size_t report, unsigned maker, ReportSink& sink) {
          {
            const std::lock_guard<std::mutex> hold(mutex);
            made_by[report].push_back(maker);
          }
          sink.Write(Text(report));
        },
        workers, std::size_t{1} << 20, left);
    for (std::size_t report = 0; report < left.size(); ++report) {
      if (report == kPassed) {
        pipeline.Pass(report);
        continue;
      }
      std::string taken;
      pipeline.Take(report, [&](std::string_view piece) { taken += piece; });
      EXPECT_EQ(taken, Text(report)) << report;
    }
    EXPECT_EQ(made_by.count(kPassed), 0u);
    for (const auto& [report, makers] : made_by) {
      ASSERT_EQ(makers.size(), 1u) << report;
      if (left[report]) {
        EXPECT_EQ(makers[0], workers) << report;
      }
    }
    EXPECT_EQ(made_by.size(), left.size() - 1);
  }
}

TEST(ReportPipelineTest, WhatMakingThrowsComesOutOfTakingThatReport) {
  for (unsigned workers : {0u, 2u}) {
    SCOPED_TRACE(workers);
    ReportPipeline pipeline(
        3,
        [](std::size_t report, unsigned, ReportSink& sink) {
          sink.Write("made");
          if (report == 1) {
            throw std::runtime_error("no memory");
          }
        },
        workers, std::size_t{1} << 20);
    std::string first;
    pipeline.Take(0, [&](std::string_view piece) { first += piece; });
    EXPECT_EQ(first, "made");
    EXPECT_THROW(pipeline.Take(1, [](std::string_view) {}), std::runtime_error);
  }
}

// A worker gets at most a budget of bytes ahead of the writing thread, and
// a pipeline dropped before its reports are taken stops its workers.
TEST(ReportPipelineTest, WorkersWaitForTheWriterAndStopWithThePipeline) {
  constexpr std::size_t kLine = 4096;
  constexpr std::size_t kLines = 50 * ByteSink::kPieceSize / kLine;
  constexpr std::size_t kBudget = std::size_t{1} << 20;
  std::atomic<std::size_t> written{0};
  {
    ReportPipeline pipeline(
        1,
        [&](std::size_t, unsigned, ReportSink& sink) {
          const std::string line(kLine, 'x');
          for (std::size_t i = 0; i < kLines; ++i) {
            sink.Write(line);
            written += kLine;
          }
        },
        1, kBudget);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The budget, the piece waiting to be queued and the one being
    // gathered.
    EXPECT_LE(written.load(),
              kBudget + 2 * (ReportPipeline::kPieceSize + 2 * kLine));
  }
  EXPECT_LT(written.load(), kLines * kLine);
}

// Before the writer takes anything, a worker makes the small reports after
// the first up to its reports ahead, or as far as the buffers they hold
// fit the budget, and no further.
TEST(ReportPipelineTest, WorkerMakesSmallReportsAheadWithinItsBudget) {
  constexpr std::size_t kReports = 3 * ReportPipeline::kReportsAhead;
  struct Case {
    std::size_t budget;
    std::size_t most_made;  // before anything is taken
  };
  for (const Case& c :
       {Case{std::size_t{64} << 20, ReportPipeline::kReportsAhead + 1},
        // Each tiny report holds a buffer of a piece or more.
        Case{2 * ReportPipeline::kPieceSize, 2}}) {
    SCOPED_TRACE(c.budget);
    std::atomic<std::size_t> made{0};
    ReportPipeline pipeline(
        kReports,
        [&](std::size_t report, unsigned, ReportSink& sink) {
          sink.Write(std::string(10, static_cast<char>('a' + report)));
          ++made;
        },
        1, c.budget);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (made.load() < c.most_made &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(made.load(), c.most_made);
    for (std::size_t report = 0; report < kReports; ++report) {
      std::string taken;
      pipeline.Take(report, [&](std::string_view piece) { taken += piece; });
      EXPECT_EQ(taken, std::string(10, static_cast<char>('a' + report)));
    }
  }
}

}  // namespace
}  // namespace torv
