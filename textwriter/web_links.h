// The links between the web pages and documents of a run: each file by
// the name the host knows it by (a "\" taken as "/", a name found in
// another case taken as found), resolved against the folder the run
// started in, and each link relative to the folder of the page that holds
// it, so that the pages can be served or copied together whichever names
// the configuration gives as absolute or relative.
#ifndef TORV_TEXTWRITER_WEB_LINKS_H_
#define TORV_TEXTWRITER_WEB_LINKS_H_

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host/platform.h"
#include "textwriter/report_kinds.h"

namespace torv {

struct ReportConfig;

// The link from a page whose file is `from` to the file `to`, both names
// of the host ("\" taken as "/"); a relative name is relative to the
// folder `working_directory`. Relative to the folder of `from`;
// percent-encoded (a byte from 0x80 on as it is, as the name on the disk
// holds it).
std::string RelativeLink(std::string_view from, std::string_view to,
                         std::string_view working_directory);

// The name of continuation page `part` (2 on) of a page: "-2" before the
// extension of its leaf ("web/total-2.html", "TOTAL-2.HTM", "total-2").
std::string ContinuationName(std::string_view name, int part);

// The file each web report of a run is written to, as the configuration
// names it (continuation pages included), and where the host keeps it.
class WebLinks {
 public:
  WebLinks() = default;
  // Resolves the files of the web reports of the run's plan (those of the
  // configuration that the run makes); continuation pages are added with
  // AddPart.
  WebLinks(const ReportConfig& config, const std::vector<ReportJob>& plan,
           FileSystem& files);

  // Resolves the file of continuation page `part` of the job's page.
  void AddPart(const ReportJob& job, int part);

  // True when the configuration names a file for the job.
  bool Has(const ReportJob& job) const;
  // The link from the file of `from` (a part of a page) to that of `to`.
  std::string Link(const ReportJob& from, const ReportJob& to) const;

 private:
  const std::string& HostName(const ReportJob& job) const;

  std::map<std::pair<const ReportKind*, std::pair<int, int>>, std::string>
      host_names_;
  std::string working_directory_ = "/";
  FileSystem* files_ = nullptr;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_WEB_LINKS_H_
