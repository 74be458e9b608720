// Links between the web pages and documents of a run.
#include "textwriter/web_links.h"

#include <cstdio>
#include <vector>

#include "textwriter/report_config.h"

namespace torv {
namespace {

bool IsAbsolute(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// The folders and the name of a path, "." parts dropped and a folder
// followed by ".." dropped with it.
std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  auto add = [&parts](const std::string& name) {
    if (name == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!name.empty() && name != ".") {
      parts.push_back(name);
    }
  };
  for (char c : path) {
    if (c == '/' || c == '\\') {
      add(part);
      part.clear();
    } else {
      part += c;
    }
  }
  add(part);
  return parts;
}

// The parts of a path, a relative one put behind the working directory.
std::vector<std::string> AbsoluteParts(std::string_view path,
                                       std::string_view working_directory) {
  if (IsAbsolute(path)) {
    return Parts(path);
  }
  return Parts(std::string(working_directory) + "/" + std::string(path));
}

// Percent-encodes all but the unreserved characters and "/". A byte from
// 0x80 on is encoded as it is, as the file's name holds it on the disk, so
// that a web server serving the folder finds the file.
void AppendEncoded(std::string_view cp437, std::string* out) {
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
        byte == '_' || byte == '~' || byte == '/') {
      out->push_back(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      *out += hex;
    }
  }
}

}  // namespace

std::string RelativeLink(std::string_view from, std::string_view to,
                         std::string_view working_directory) {
  std::vector<std::string> from_parts = AbsoluteParts(from, working_directory);
  const std::vector<std::string> to_parts =
      AbsoluteParts(to, working_directory);
  if (!from_parts.empty()) {
    from_parts.pop_back();  // the folder of the page, not its name
  }
  std::size_t common = 0;
  while (common < from_parts.size() && common + 1 < to_parts.size() &&
         from_parts[common] == to_parts[common]) {
    ++common;
  }
  std::string relative;
  for (std::size_t i = common; i < from_parts.size(); ++i) {
    relative += "../";
  }
  for (std::size_t i = common; i < to_parts.size(); ++i) {
    relative += to_parts[i];
    relative += i + 1 < to_parts.size() ? "/" : "";
  }
  std::string link;
  AppendEncoded(relative, &link);
  return link;
}

std::string ContinuationName(std::string_view name, int part) {
  const std::size_t leaf = name.find_last_of("/\\");
  const std::size_t leaf_start = leaf == std::string_view::npos ? 0 : leaf + 1;
  std::size_t dot = name.rfind('.');
  // A dot that starts the leaf is no extension (".page").
  if (dot == std::string_view::npos || dot <= leaf_start) {
    dot = name.size();
  }
  return std::string(name.substr(0, dot)) + "-" + std::to_string(part) +
         std::string(name.substr(dot));
}

WebLinks::WebLinks(const ReportConfig& config,
                   const std::vector<ReportJob>& plan, FileSystem& files)
    : working_directory_(files.WorkingDirectory()), files_(&files) {
  for (const ReportJob& job : plan) {
    const std::string& name = config.report_files.Get(job);
    if (!job.kind->web_file || name.empty()) {
      continue;
    }
    std::string host;
    if (!files.HostPath(name, &host).ok()) {
      host = name;
    }
    host_names_[{job.kind, {job.period, 1}}] = host;
  }
}

void WebLinks::AddPart(const ReportJob& job, int part) {
  const auto found = host_names_.find({job.kind, {job.period, 1}});
  if (found == host_names_.end() || files_ == nullptr) {
    return;
  }
  // Beside the first page, in the folder the host found for it.
  const std::string name = ContinuationName(found->second, part);
  std::string host;
  if (!files_->HostPath(name, &host).ok()) {
    host = name;
  }
  host_names_[{job.kind, {job.period, part}}] = host;
}

bool WebLinks::Has(const ReportJob& job) const {
  return host_names_.contains({job.kind, {job.period, job.part}});
}

const std::string& WebLinks::HostName(const ReportJob& job) const {
  static const std::string kNone;
  const auto found = host_names_.find({job.kind, {job.period, job.part}});
  return found == host_names_.end() ? kNone : found->second;
}

std::string WebLinks::Link(const ReportJob& from, const ReportJob& to) const {
  return RelativeLink(HostName(from), HostName(to), working_directory_);
}

}  // namespace torv
