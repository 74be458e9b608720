#!/usr/bin/env bash
# Measures the web pages as docs/web.md records them: Lighthouse's scores
# (its mobile run, and its desktop run) and axe-core's violations (at 1280
# and 375 pixels wide) of the sample BBS's pages, and with --big of the
# pages of a board of 65,535 areas (the bench's, every web key set). Both
# tools come from the npm registry into build/measure; they measure, no test
# needs them. The pages are served from 127.0.0.1 by Python's http.server,
# as a web server serves them.
#
#   tools/measure-web.sh           the sample BBS's Total, Daily, index and
#                                  trends pages
#   tools/measure-web.sh --big     also the 65,535-area board's first Total
#                                  page, a continuation page and the index
set -euo pipefail
cd "$(dirname "$0")/.."
big=0
[ "${1:-}" != --big ] || big=1

source tools/need.sh
install_missing chromium=chromium node=nodejs npm=npm python3=python3
tools=build/measure
if [ ! -d "$tools/node_modules/lighthouse" ] ||
  [ ! -d "$tools/node_modules/axe-core" ] ||
  [ ! -d "$tools/node_modules/playwright-core" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund \
    lighthouse axe-core playwright-core >/dev/null
fi

source tools/sample-picture.sh
# Served from build/release: the sample in web-measure, the big board in
# web-measure-big.
site="$PWD/$build"
sample_picture_bbs "$build/web-measure" \
  'TOTAL_HTML_FILE WWW\TOTAL.HTM' 'TODAY_HTML_FILE WWW\TODAY.HTM' \
  'WEEKLY_HTML_FILE WWW\WEEKLY.HTM' 'TOTAL_JSON_FILE WWW\TOTAL.JSN' \
  'HTML_INDEX_FILE WWW\INDEX.HTM' 'TRENDS_HTML_FILE WWW\TRENDS.HTM'
pages=(web-measure/www/TOTAL.HTM web-measure/www/TODAY.HTM
  web-measure/www/INDEX.HTM web-measure/www/TRENDS.HTM)

if [ "$big" -eq 1 ]; then
  # The bench's generator and its configuration of every report.
  bench_build="$PWD/build/bench-release"
  cmake -S . -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTORV_BENCH=ON -DTORV_WERROR=OFF >/dev/null
  cmake --build "$bench_build" --target torvtext make_bench_bbs >/dev/null
  rm -rf "$site/web-measure-big"
  faketime -f "$moment" "$bench_build/bench/make_bench_bbs" \
    "$site/web-measure-big" 65535 >/dev/null
  (cd "$site/web-measure-big" &&
    faketime -f "$moment" "$bench_build/textwriter/torvtext" \
      torv-web.cfg /WRITEAREA >/dev/null)
  pages+=(web-measure-big/bulletin/TOTAL.HTM web-measure-big/bulletin/TOTAL-2.HTM
    web-measure-big/bulletin/INDEX.HTM)
fi

port=$((20000 + RANDOM % 20000))
python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" \
  >/dev/null 2>&1 &
server=$!
profile="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null; rm -rf "$profile"' EXIT
sleep 1

# Chromium's sandbox does not start as root.
flags="--headless=new --disable-gpu --disable-quic --no-first-run"
flags+=" --disable-background-networking --disable-component-update"
flags+=" --disable-sync"
[ "$(id -u)" -ne 0 ] || flags+=" --no-sandbox"

urls=()
for page in "${pages[@]}"; do
  url="http://127.0.0.1:$port/$page"
  urls+=("$url")
  for preset in mobile desktop; do
    report="$profile/report.json"
    extra=()
    [ "$preset" = mobile ] || extra=(--preset=desktop)
    "$tools/node_modules/.bin/lighthouse" "$url" --quiet \
      --chrome-path="$(command -v chromium)" --chrome-flags="$flags" \
      --only-categories=performance,accessibility,best-practices,seo \
      --max-wait-for-load=600000 --output=json --output-path="$report" \
      "${extra[@]}" >/dev/null 2>&1 || true
    node -e '
      const r = require(process.argv[1]);
      const score = (c) => r.categories[c] && r.categories[c].score !== null
          ? Math.round(r.categories[c].score * 100) : "n/a";
      const ms = (a) => r.audits[a] && r.audits[a].numericValue !== undefined
          ? (r.audits[a].numericValue / 1000).toFixed(1) + " s" : "n/a";
      const size = r.audits["total-byte-weight"];
      const dom = r.audits["dom-size"];
      console.log(`lighthouse ${process.argv[2]} ${process.argv[3]}:` +
        ` performance ${score("performance")},` +
        ` accessibility ${score("accessibility")},` +
        ` best practices ${score("best-practices")}, SEO ${score("seo")};` +
        ` FCP ${ms("first-contentful-paint")}, LCP ${ms("largest-contentful-paint")},` +
        ` TBT ${ms("total-blocking-time")}, CLS ${r.audits["cumulative-layout-shift"].displayValue};` +
        ` ${size ? Math.round(size.numericValue / 1024) + " KiB" : ""},` +
        ` ${dom && dom.numericValue ? dom.numericValue + " elements" : ""}`);
    ' "$report" "$preset" "$page" || echo "lighthouse $preset $page: no report"
  done
done
CHROMIUM="$(command -v chromium)" NODE_PATH="$PWD/$tools/node_modules" \
  node tools/measure-web.js "${urls[@]}"
