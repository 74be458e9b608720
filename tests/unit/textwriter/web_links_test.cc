// The links between the web files of a run, whose names the configuration
// gives as absolute or relative, and the names of continuation pages.
#include "textwriter/web_links.h"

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
    // One absolute, one relative: the relative one lies in the folder the
    // run started in, /srv/www.
    {"/srv/www/index.html", "pages/total.html", "pages/total.html"},
    {"/srv/index.html", "pages/total.html", "www/pages/total.html"},
    {"index.html", "/srv/www/total.html", "total.html"},
    {"index.html", "/var/stats/total.html", "../../var/stats/total.html"},
    {"pages/total.html", "\\srv\\www\\index.html", "../index.html"},
    // Percent-encoded: all but the unreserved characters and "/"; a code
    // page 437 byte as it is, as the name on the disk holds it.
    {"index.html", "my pages/total 1.html", "my%20pages/total%201.html"},
    {"index.html", "a#b?c%d&e\"f'.html", "a%23b%3Fc%25d%26e%22f%27.html"},
    {"index.html", "AZaz09-._~.html", "AZaz09-._~.html"},
    {"index.html", "caf\x82\xE2.html", "caf%82%E2.html"},
    {"/index.html", "/x:y+z.html", "x%3Ay%2Bz.html"},
};

TEST(RelativeLinkTest, LinksFromThePagesFolder) {
  for (const LinkCase& c : kLinkCases) {
    EXPECT_EQ(RelativeLink(c.from, c.to, "/srv/www"), c.link)
        << "from " << c.from << " to " << c.to;
  }
}

TEST(ContinuationNameTest, NumberGoesBeforeTheExtensionOfTheLeaf) {
  const std::pair<const char*, const char*> kCases[] = {
      {"total.html", "total-2.html"},
      {"web/pages/total.html", "web/pages/total-2.html"},
      {"WWW\\TOTAL.HTM", "WWW\\TOTAL-2.HTM"},
      {"total", "total-2"},
      {"web.d/total", "web.d/total-2"},
      {"web/.total", "web/.total-2"},
      {"a.b.html", "a.b-2.html"},
  };
  for (const auto& [name, continued] : kCases) {
    EXPECT_EQ(ContinuationName(name, 2), continued) << name;
  }
  EXPECT_EQ(ContinuationName("t.html", 66), "t-66.html");
}

}  // namespace
}  // namespace torv
