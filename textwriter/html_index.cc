// The index page of the period pages.
#include "textwriter/html_index.h"

#include <cstdio>
#include <vector>

#include "textwriter/html_report.h"
#include "textwriter/period_texts.h"
#include "textwriter/report_config.h"
#include "textwriter/report_layout.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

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

bool IsAbsolute(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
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

std::string RelativeLink(std::string_view from, std::string_view to) {
  std::string link;
  if (IsAbsolute(from) != IsAbsolute(to)) {
    std::string plain(to);
    for (char& c : plain) {
      c = c == '\\' ? '/' : c;
    }
    AppendEncoded(plain, &link);
    return link;
  }
  std::vector<std::string> from_parts = Parts(from);
  const std::vector<std::string> to_parts = Parts(to);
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
  AppendEncoded(relative, &link);
  return link;
}

void WriteHtmlIndex(const ReportJob& job, const ReportContext& context,
                    ReportSink& out) {
  const ReportConfig& config = context.config;
  const std::string_view program_title = context.program_title;
  Clock& clock = context.clock;
  const std::string& index_file = config.report_files.Get(job);
  const ReportKind& page_kind = KindWithKey("_HTML_FILE");
  const ReportKind& document_kind = KindWithKey("_JSON_FILE");
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<title>";
  AppendHtmlText(config.bbs_name, &page);
  page += ": Echomail Statistics</title>\n<style>";
  page += kPageStyle;
  page += "</style>\n</head>\n<body>\n<header>\n<p class=\"program\">";
  AppendHtmlText(program_title, &page);
  page += "</p>\n<h1>Echomail Statistics for: ";
  AppendHtmlText(config.bbs_name, &page);
  page += "</h1>\n<p>";
  AppendHtmlText(MomentText(clock, "www nnn dd, yyyy").substr(1), &page);
  page += "</p>\n</header>\n<main>\n";

  std::string items;
  for (ReportPeriod period : kAllPeriods) {
    const std::string& html = config.report_files.Get({&page_kind, period});
    const std::string& json = config.report_files.Get({&document_kind, period});
    if (html.empty() && json.empty()) {
      continue;
    }
    items += "<li>";
    if (!html.empty()) {
      items += "<a href=\"";
      AppendHtmlText(RelativeLink(index_file, html), &items);
      items += "\">";
      AppendHtmlText(TextsOf(period).word, &items);
      items += "</a>";
    } else {
      AppendHtmlText(TextsOf(period).word, &items);
    }
    if (!json.empty()) {
      items += " (<a href=\"";
      AppendHtmlText(RelativeLink(index_file, json), &items);
      items += "\">JSON</a>)";
    }
    items += "</li>\n";
  }
  if (items.empty()) {
    page += "<p class=\"none\">No period pages are configured.</p>\n";
  } else {
    page += "<nav aria-label=\"Periods\">\n<ul>\n" + items + "</ul>\n</nav>\n";
  }
  page += "</main>\n</body>\n</html>\n";
  out.Write(page);
}

}  // namespace torv
