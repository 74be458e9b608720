// Tools of the tests of the web flavours: running a command and reading
// what it prints, the tools a test needs, the text of a page's markup, and
// loading pages in headless Chromium.
#include "tests/e2e/web_tools.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "tests/e2e/run_binary.h"

namespace torv::testing {

std::string Quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// Runs a shell command and gives its exit status and standard output.
Output Capture(const std::string& command) {
  Output output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return output;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.text.append(buffer, n);
  }
  const int raw = ::pclose(pipe);
  output.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

bool HaveCommand(const std::string& name) {
  return Capture("command -v " + Quote(name) + " >/dev/null 2>&1").status == 0;
}

// A Python 3 that has jsonschema with the 2020-12 draft: the one on the
// PATH, else Debian's own (python3-jsonschema installs there); "" when
// neither has it.
namespace {

std::string FindPython() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    if (Capture(std::string(python) +
                " -c 'from jsonschema import Draft202012Validator'"
                " >/dev/null 2>&1")
            .status == 0) {
      return python;
    }
  }
  return "";
}

}  // namespace

const std::string& PythonWithJsonSchema() {
  static const std::string python = FindPython();
  return python;
}

// Why a test cannot run: the tools of the list that are missing, and
// Python's jsonschema when asked for; "" when everything is there.
std::string MissingTools(std::initializer_list<Tool> tools, bool json_schema) {
  std::string missing;
  for (const Tool& tool : tools) {
    if (!HaveCommand(tool.command)) {
      missing += std::string(" ") + tool.command + " (Debian package " +
                 tool.package + ")";
    }
  }
  if (json_schema && PythonWithJsonSchema().empty()) {
    missing += " python3 with jsonschema (Debian package python3-jsonschema)";
  }
  return missing.empty() ? ""
                         : "missing:" + missing + "; tools/test.sh installs it";
}

// The text the cells and texts of a page hold, entities decoded.
std::string DecodeEntities(const std::string& html) {
  static const std::pair<std::string, std::string> kEntities[] = {
      {"&lt;", "<"},  {"&gt;", ">"},        {"&quot;", "\""},
      {"&#39;", "'"}, {"&nbsp;", "\u00A0"}, {"&amp;", "&"},
  };
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    bool decoded = false;
    if (html[i] == '&') {
      for (const auto& [entity, character] : kEntities) {
        if (html.compare(i, entity.size(), entity) == 0) {
          text += character;
          i += entity.size();
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) {
      text += html[i++];
    }
  }
  return text;
}

std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "";
  }
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != text.npos;
       start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A file's name as a file: URL.
std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  for (char c : std::filesystem::absolute(path).string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) ||
        std::string_view("/-._~").find(c) != std::string_view::npos) {
      url += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      url += hex;
    }
  }
  return url;
}

// The rows of the bodies of the page's tables of a class, each row the
// text of its cells; the row that says a table is empty left out.
Rows TableRows(const std::string& page, const std::string& table_class) {
  static const std::regex kRow(R"(<tr[^>]*>([\s\S]*?)</tr>)");
  static const std::regex kCell(R"(<(td|th)([^>]*)>([\s\S]*?)</(td|th)>)");
  static const std::regex kTag(R"(<[^>]*>)");
  Rows rows;
  const std::string start = "<table class=\"" + table_class + "\">";
  for (std::size_t at = page.find(start); at != std::string::npos;
       at = page.find(start, at + 1)) {
    const std::size_t body = page.find("<tbody>", at);
    const std::size_t end = page.find("</tbody>", body);
    if (body == std::string::npos || end == std::string::npos) {
      break;
    }
    const std::string rows_html = page.substr(body, end - body);
    for (std::sregex_iterator r(rows_html.begin(), rows_html.end(), kRow), e;
         r != e; ++r) {
      const std::string row_html = (*r)[1];
      std::vector<std::string> cells;
      bool placeholder = false;
      for (std::sregex_iterator c(row_html.begin(), row_html.end(), kCell);
           c != e; ++c) {
        placeholder = (*c)[2].str().find("class=\"none\"") != std::string::npos;
        cells.push_back(Trim(DecodeEntities(
            std::regex_replace((*c)[3].str(), kTag, std::string()))));
      }
      if (!(placeholder && cells.size() == 1)) {
        rows.push_back(cells);
      }
    }
  }
  return rows;
}

// The rows with the thousands separators of their numbers taken out, as
// the bulletins print them.
Rows WithoutSeparators(Rows rows) {
  static const std::regex kNumber(R"(-?[0-9]{1,3}(,[0-9]{3})+(\.[0-9]+)?)");
  for (auto& row : rows) {
    for (std::string& cell : row) {
      if (std::regex_match(cell, kNumber)) {
        std::erase(cell, ',');
      }
    }
  }
  return rows;
}

// The text of the page's first element of a kind.
std::string FirstText(const std::string& page, const std::string& element) {
  const std::regex first("<" + element + "[^>]*>([\\s\\S]*?)</" + element +
                         ">");
  std::smatch m;
  if (!std::regex_search(page, m, first)) {
    return "";
  }
  return DecodeEntities(m[1]);
}

// Loads the pages in one headless Chromium and gives the DOM of each as
// Chromium serializes it, "" for a page it could not load. Each page is a
// frame of a page that, once every frame has loaded, copies the frames'
// DOMs into its own for --dump-dom: one browser start for all of them.
std::vector<std::string> LoadInChromium(const TempDir& dir,
                                        const std::vector<std::string>& pages,
                                        const ChromiumProbe& probe) {
  std::string frames;
  const std::string size =
      probe.width > 0
          ? " style=\"border:0;width:" + std::to_string(probe.width) +
                "px;height:" + std::to_string(probe.height) + "px\""
          : "";
  for (const std::string& page : pages) {
    frames += "<iframe src=\"" + page + "\"" + size + "></iframe>\n";
  }
  dir.Write("frames.html",
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            "<title>frames</title></head><body>\n" +
                frames +
                "<script>\n"
                "window.addEventListener('load', function () {\n"
                "  var frames = document.querySelectorAll('iframe');\n"
                "  for (var i = 0; i < frames.length; ++i) {\n"
                "    var pre = document.createElement('pre');\n"
                "    pre.id = 'page-' + i;\n"
                "    var doc = null;\n"
                "    try { doc = frames[i].contentDocument; } catch (e) {}\n"
                "    var win = frames[i].contentWindow;\n"
                "    pre.textContent = doc && doc.URL.startsWith('file:') ?\n"
                "        (function (doc, win) {\n" +
                probe.script +
                "\n        })(doc, win) : '';\n"
                "    document.body.appendChild(pre);\n"
                "  }\n"
                "});\n"
                "</script>\n</body></html>\n");
  dir.MakeDir("chromium-profile");
  const Output dump =
      Capture("timeout 120 chromium --headless" +
              std::string(RunningAsRoot() ? " --no-sandbox" : "") +
              " --disable-gpu "
              "--disable-quic --no-first-run --disable-background-networking "
              "--disable-component-update --disable-sync "
              "--allow-file-access-from-files --user-data-dir=" +
              Quote(dir.File("chromium-profile")) + " --dump-dom " +
              Quote(FileUrl(dir.File("frames.html"))) + " 2>" +
              Quote(dir.File("chromium.log")));
  EXPECT_EQ(dump.status, 0) << dir.Read("chromium.log");
  std::vector<std::string> doms(pages.size());
  static const std::regex kPre(
      R"re(<pre id="page-([0-9]+)">([\s\S]*?)</pre>)re");
  for (std::sregex_iterator p(dump.text.begin(), dump.text.end(), kPre), e;
       p != e; ++p) {
    const std::size_t i = std::stoul((*p)[1]);
    if (i < doms.size()) {
      // Undoes the escaping of the text of <pre>: the page's own
      // serialization is left.
      doms[i] = DecodeEntities((*p)[2]);
    }
  }
  return doms;
}

const ChromiumProbe kPhoneProbe = {
    R"js(
      var width = doc.documentElement.clientWidth;
      var faults = [];
      if (doc.documentElement.scrollWidth > width) {
        faults.push('page ' + doc.documentElement.scrollWidth + ' wide');
      }
      var cells = 0;
      doc.querySelectorAll('tbody tr').forEach(function (row) {
        var tds = row.querySelectorAll('td');
        if (tds.length === 0) return;
        ++cells;
        var last = tds[tds.length - 1];
        var right = last.getBoundingClientRect().right;
        if (right > width + 0.5) {
          faults.push('cell "' + last.textContent + '" ends at ' + right);
        }
      });
      doc.querySelectorAll('.chart, .chart *').forEach(function (e) {
        var own = Array.prototype.some.call(e.childNodes, function (n) {
          return n.nodeType === 3 && n.textContent.trim() !== '';
        });
        var size = parseFloat(win.getComputedStyle(e).fontSize);
        if (own && size < 11) {
          faults.push('chart text "' + e.textContent + '" at ' + size + 'px');
        }
      });
      return 'cells ' + cells + '\n' + faults.join('\n');
    )js",
    375, 700};

}  // namespace torv::testing
