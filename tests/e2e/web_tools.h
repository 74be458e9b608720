// Tools of the tests of the web flavours: running a command and reading
// what it prints, the tools a test needs, the text of a page's markup, and
// loading pages in headless Chromium.
#ifndef TORV_TESTS_E2E_WEB_TOOLS_H_
#define TORV_TESTS_E2E_WEB_TOOLS_H_

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/test_doubles.h"

namespace torv::testing {

// A text quoted for the shell.
std::string Quote(const std::string& s);

struct Output {
  int status = -1;
  std::string text;  // standard output, with standard error when asked
};

// Runs a shell command and gives its exit status and standard output.
Output Capture(const std::string& command);

bool HaveCommand(const std::string& name);

// A Python 3 that has jsonschema with the 2020-12 draft: the one on the
// PATH, else Debian's own (python3-jsonschema installs there); "" when
// neither has it.
const std::string& PythonWithJsonSchema();

// A command a test runs, and the Debian package that has it.
struct Tool {
  const char* command;
  const char* package;
};

inline constexpr Tool kChromium = {"chromium", "chromium"};
inline constexpr Tool kTidy = {"tidy", "tidy"};
inline constexpr Tool kIconv = {"iconv", "libc-bin"};

// Why a test cannot run: the tools of the list that are missing, and
// Python's jsonschema when asked for; "" when everything is there.
std::string MissingTools(std::initializer_list<Tool> tools,
                         bool json_schema = false);

// The text the cells and texts of a page hold, entities decoded.
std::string DecodeEntities(const std::string& html);

std::string Trim(const std::string& s);
std::vector<std::string> Split(const std::string& text, char separator);

// A file's name as a file: URL.
std::string FileUrl(const std::string& path);

using Rows = std::vector<std::vector<std::string>>;

// The rows of the bodies of the page's tables of a class, each row the
// text of its cells; the row that says a table is empty left out.
Rows TableRows(const std::string& page, const std::string& table_class);

// The rows with the thousands separators of their numbers taken out, as
// the bulletins print them.
Rows WithoutSeparators(Rows rows);

// The text of the page's first element of a kind.
std::string FirstText(const std::string& page, const std::string& element);

// What LoadInChromium gives of each page: the body of a JavaScript
// function of the page's document `doc` and window `win` that returns a
// string (by default the page's DOM as Chromium serializes it), and the
// size of the frame the page is laid out in (0: Chromium's own).
struct ChromiumProbe {
  std::string script = "return doc.documentElement.outerHTML;";
  int width = 0;
  int height = 0;
};

// Loads the pages (names relative to `dir`) in one headless Chromium and
// gives what the probe returns of each, "" for a page it could not load.
// Each page is a frame of a page that, once every frame has loaded, copies
// what the probe returns into its own DOM for --dump-dom: one browser
// start for all of them.
std::vector<std::string> LoadInChromium(const TempDir& dir,
                                        const std::vector<std::string>& pages,
                                        const ChromiumProbe& probe = {});

// What a phone shows wrong of a page 375 CSS pixels wide: the page wider
// than the screen, a row's last cell past the screen's right edge, a text
// of the chart under 11 pixels. Its first line counts the rows looked at,
// a further line names each fault.
extern const ChromiumProbe kPhoneProbe;

}  // namespace torv::testing

#endif  // TORV_TESTS_E2E_WEB_TOOLS_H_
