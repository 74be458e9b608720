// The links of the index page: from the index's file to each period file,
// both named as in the configuration.
#include "textwriter/html_index.h"

#include <gtest/gtest.h>

#include <string>

namespace torv {
namespace {

struct LinkCase {
  const char* from;
  const char* to;
  const char* link;
};

const LinkCase kLinkCases[] = {
    // The same folder.
    {"index.html", "total.html", "total.html"},
    {"web/index.html", "web/total.html", "total.html"},
    {"index.html", "index.html", "index.html"},
    {"./web/index.html", "web/./total.html", "total.html"},
    // Down into subfolders.
    {"index.html", "pages/total.html", "pages/total.html"},
    {"web/index.html", "web/pages/daily/today.html", "pages/daily/today.html"},
    // Up into parent folders, and across.
    {"web/pages/index.html", "web/total.html", "../total.html"},
    {"a/b/c/index.html", "a/x/total.json", "../../x/total.json"},
    {"web/index.html", "data/total.json", "../data/total.json"},
    {"web/index.html", "../total.html", "../../total.html"},
    {"web/index.html", "web", "../web"},
    // A folder and the ".." after it cancel out.
    {"web/../index.html", "total.html", "total.html"},
    {"web/pages/../index.html", "web/x/../total.html", "total.html"},
    {"index.html", "../../up/total.html", "../../up/total.html"},
    // "\" as the separator, as a DOS configuration writes it.
    {"WEB\\INDEX.HTM", "WEB\\PAGES\\TOTAL.HTM", "PAGES/TOTAL.HTM"},
    {"WEB\\INDEX.HTM", "DATA\\TOTAL.JSN", "../DATA/TOTAL.JSN"},
    {"web/index.html", "web\\pages/total.html", "pages/total.html"},
    // Both absolute: relative all the same.
    {"/srv/www/index.html", "/srv/www/stats/total.html", "stats/total.html"},
    {"/srv/www/index.html", "/srv/data/total.json", "../data/total.json"},
    {"\\srv\\www\\index.html", "/srv/www/total.html", "total.html"},
    // One absolute, one relative: the target as it is named.
    {"/srv/www/index.html", "pages/total.html", "pages/total.html"},
    {"index.html", "/srv/www/total.html", "/srv/www/total.html"},
    {"index.html", "\\srv\\www\\total.html", "/srv/www/total.html"},
    // Percent-encoded: all but the unreserved characters and "/"; a code
    // page 437 byte as it is, as the name on the disk holds it.
    {"index.html", "my pages/total 1.html", "my%20pages/total%201.html"},
    {"index.html", "a#b?c%d&e\"f'.html", "a%23b%3Fc%25d%26e%22f%27.html"},
    {"index.html", "AZaz09-._~.html", "AZaz09-._~.html"},
    {"index.html", "caf\x82\xE2.html", "caf%82%E2.html"},
    {"/index.html", "/x:y+z.html", "x%3Ay%2Bz.html"},
};

TEST(RelativeLinkTest, LinksFromTheIndexFolder) {
  for (const LinkCase& c : kLinkCases) {
    EXPECT_EQ(RelativeLink(c.from, c.to), c.link)
        << "from " << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace torv
