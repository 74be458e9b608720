// The reports of a run, made ahead and written in order.
#include "textwriter/report_run.h"

#include <algorithm>

#include "common/text/cp437.h"
#include "textwriter/bulletin.h"
#include "textwriter/database.h"
#include "textwriter/gzip_copy.h"
#include "textwriter/report_context.h"

namespace torv {
namespace {

// The scratch file a report is written to, beside it.
std::string ScratchLeaf(const std::string& name) {
  const std::size_t separator = name.find_last_of("/\\");
  return name.substr(separator == std::string::npos ? 0 : separator + 1) +
         ".###";
}

// A file's name as the file system tells names apart: case and the kind
// of separator aside.
std::string FileKey(std::string_view name) {
  std::string key = UpperCaseText(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

// The scratch file of a UTF-8 bulletin written beside its ANSI bulletin,
// created; none when it cannot be, for the bulletin is then made in its
// turn, where the failure stops the run.
std::unique_ptr<Replacement> CreateConvertedFile(const std::string& name,
                                                 FileSystem& files) {
  auto file = std::make_unique<Replacement>(files, name, ScratchLeaf(name));
  if (!file->Create().ok()) {
    return nullptr;
  }
  return file;
}

}  // namespace

std::vector<ReportJob> PlanReports(const ReportConfig& config) {
  std::vector<ReportJob> plan;
  for (const ReportJob& job : RunOrder()) {
    if (!config.report_files.Get(job).empty()) {
      plan.push_back(job);
    }
  }
  return plan;
}

std::string ReportFileName(const ReportJob& job, const ReportConfig& config) {
  const std::string& name = config.report_files.Get(job);
  return job.part == 1 ? name : ContinuationName(name, job.part);
}

void AnnounceReport(const ReportJob& job, const ReportConfig& config,
                    const StopContext& stop) {
  const std::string announcement =
      job.Announcement() + config.report_files.Get(job);
  stop.console.WriteLine(std::string(kBullet) + announcement);
  stop.log.LogLine(announcement);
}

std::unique_ptr<Replacement> CreateReportFile(const std::string& name,
                                              FileSystem& files,
                                              const StopContext& stop) {
  auto file = std::make_unique<Replacement>(files, name, ScratchLeaf(name));
  const Status created = file->Create();
  if (!created.ok()) {
    StopRun(stop, "Error Writing " + name, kReportWriterDown, created.code());
  }
  return file;
}

void PutInPlace(Replacement& file, Signals& signals) {
  StopIfSignalled(signals);
  // A report is written again by the next run, so it is not waited for on
  // the disk.
  file.Commit(Durability::kWritten);
}

ReportRun::ReportRun(const ReportConfig& config, const GroupNames& group_names,
                     std::string_view program_title, Clock& clock,
                     FileSystem& files,
                     std::optional<std::vector<ReportJob>> plan)
    : config_(config),
      group_names_(group_names),
      program_title_(program_title),
      clock_(clock),
      plan_(plan ? std::move(*plan) : PlanReports(config)),
      links_(config, plan_, files),
      numbers_(ReportWorkers() + 1) {}

void ReportRun::Start(const Statistics& stats) {
  // The number of a report's files is worked out here, on the run's
  // thread, before anything is made.
  const ReportContext planning{stats,          config_, group_names_,
                               program_title_, clock_,  numbers_.back(),
                               links_};
  std::vector<ReportJob> jobs;
  for (const ReportJob& job : plan_) {
    const int parts =
        job.kind->parts != nullptr ? job.kind->parts(job, planning) : 1;
    for (int part = 1; part <= parts; ++part) {
      jobs.push_back({job.kind, job.period, part});
      parts_.push_back(parts);
      if (part > 1) {
        links_.AddPart(job, part);
      }
    }
  }
  plan_ = std::move(jobs);

  // A UTF-8 bulletin is its period's ANSI bulletin in UTF-8: it is written
  // from that one's bytes as they are written, kept in its scratch file
  // until its turn, unless another file of the run has its name (their
  // scratch files would meet).
  const ReportKind* const ansi = &KindWithKey("_ANSI_FILE");
  const ReportKind* const utf8 = &KindWithKey("_UTF8_FILE");
  std::vector<std::string> keys;
  for (const ReportJob& job : plan_) {
    keys.push_back(FileKey(ReportFileName(job, config_)));
  }
  std::vector<bool> left(plan_.size(), false);
  for (std::size_t to = 0; to < plan_.size(); ++to) {
    if (plan_[to].kind != utf8) {
      continue;
    }
    std::size_t from = 0;
    while (from < to && (plan_[from].kind != ansi ||
                         plan_[from].period != plan_[to].period)) {
      ++from;
    }
    if (from == to) {
      continue;
    }
    bool shared = false;
    for (std::size_t other = 0; other < plan_.size() && !shared; ++other) {
      shared = other != to &&
               (keys[other] == keys[to] || keys[other] + ".GZ" == keys[to]);
    }
    if (!shared) {
      conversions_.push_back({from, to});
      left[to] = true;
    }
  }

  // What is made ahead of the report being written takes 2 MiB at most.
  constexpr std::size_t kBytesAhead = std::size_t{2} << 20;
  pipeline_.emplace(
      plan_.size(),
      [this, &stats](std::size_t report, unsigned maker, ReportSink& sink) {
        const ReportJob& job = plan_[report];
        const ReportContext context{stats,          config_, group_names_,
                                    program_title_, clock_,  numbers_[maker],
                                    links_};
        job.kind->write(job, context, sink);
      },
      static_cast<unsigned>(numbers_.size() - 1), kBytesAhead, left);
}

void ReportRun::Write(Platform& platform, const StopContext& stop) {
  // The UTF-8 bulletins written beside their ANSI bulletins, for each
  // conversion, until their turn; none where that failed.
  std::vector<std::unique_ptr<Replacement>> converted(conversions_.size());
  ByteSink::Buffer utf8_bytes;
  for (std::size_t i = 0; i < plan_.size(); ++i) {
    const ReportJob& job = plan_[i];
    StopIfSignalled(platform.signals);
    // A report is announced once, whatever the number of its pages.
    if (job.part == 1) {
      AnnounceReport(job, config_, stop);
    }
    const auto conversion = std::find_if(
        conversions_.begin(), conversions_.end(),
        [i](const Conversion& c) { return c.from == i || c.to == i; });
    std::unique_ptr<Replacement>* const converted_file =
        conversion == conversions_.end()
            ? nullptr
            : &converted[static_cast<std::size_t>(conversion -
                                                  conversions_.begin())];
    if (converted_file != nullptr && conversion->to == i && *converted_file) {
      pipeline_->Pass(i);
      PutInPlace(**converted_file, platform.signals);
      converted_file->reset();
      continue;
    }
    const std::string name = ReportFileName(job, config_);
    std::unique_ptr<Replacement> file =
        CreateReportFile(name, platform.files, stop);
    std::unique_ptr<GzipCopy> copy;
    if (config_.web_gzip && job.kind->web_file) {
      copy = std::make_unique<GzipCopy>(platform.files, name,
                                        ScratchLeaf(name + ".gz"));
      const Status created = copy->Create();
      if (!created.ok()) {
        StopRun(stop, "Error Writing " + copy->target(), kReportWriterDown,
                created.code());
      }
    }
    Replacement* utf8 = nullptr;
    if (converted_file != nullptr && conversion->from == i) {
      *converted_file = CreateConvertedFile(
          ReportFileName(plan_[conversion->to], config_), platform.files);
      utf8 = converted_file->get();
    }
    pipeline_->Take(i, [&](std::string_view piece) {
      file->WriteThrough(piece);
      if (copy) {
        copy->Write(piece);
      }
      if (utf8 != nullptr) {
        try {
          utf8->WriteThrough(
              ReportSink::Transformed(kUtf8Bulletin, piece, &utf8_bytes));
        } catch (const IoFailure&) {
          // Made in its turn instead, where the failure stops the run.
          converted_file->reset();
          utf8 = nullptr;
        }
      }
    });
    PutInPlace(*file, platform.signals);
    if (copy) {
      copy->Commit();
    }
    if (job.part == parts_[i]) {
      RemoveStalePages(job, platform.files);
    }
  }
}

void ReportRun::RemoveStalePages(const ReportJob& job, FileSystem& files) {
  if (job.kind->parts == nullptr) {
    return;
  }
  // The continuation pages an earlier run left beyond this run's last.
  const std::string& name = config_.report_files.Get(job);
  for (int part = job.part + 1;; ++part) {
    const std::string stale = ContinuationName(name, part);
    const bool page = files.FileExists(stale);
    const bool copy = files.FileExists(stale + ".gz");
    if (!page && !copy) {
      return;
    }
    if (page) {
      Check(files.Delete(stale));
    }
    if (copy) {
      Check(files.Delete(stale + ".gz"));
    }
  }
}

}  // namespace torv
