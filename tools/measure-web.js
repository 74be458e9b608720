// Runs axe-core on each page given, in the Chromium at CHROMIUM (headless,
// through playwright-core), and prints one line per page: its violations,
// each with the number of elements it was found on.
//   node tools/measure-web.js URL...
const { chromium } = require('playwright-core');
const axeSource = require('axe-core').source;

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
  let failed = 0;
  for (const url of process.argv.slice(2)) {
    for (const width of [1280, 375]) {
      const page = await browser.newPage({ viewport: { width, height: 900 } });
      await page.goto(url, { timeout: 600000 });
      await page.addScriptTag({ content: axeSource });
      const result = await page.evaluate(async () => {
        // The rules of WCAG 2.2 A and AA and the best practices.
        const r = await axe.run(document, { resultTypes: ['violations'] });
        return r.violations.map((v) => `${v.id} (${v.nodes.length})`);
      });
      console.log(`axe ${width}px ${url}: ` +
                  (result.length ? result.join(', ') : 'no violation'));
      failed += result.length;
      await page.close();
    }
  }
  await browser.close();
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(2); });
