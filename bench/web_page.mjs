// Browser build benchmark, run by hand after scripts/build-web.sh and
// `npm ci` in tests/web/ (it drives Debian's Chromium through the tests'
// harness):   node bench/web_page.mjs [dist/web] [loads]
// Reports the page's files and their gzip sizes, the time from navigation
// to the first frame's clear and to the first browser frame after it, over
// several loads, and the gaps between presented frames over 10 s of one visit.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, openPage, serve } from '../tests/web/harness.mjs';

const dist = path.resolve(process.argv[2] || 'dist/web');
const loads = Number(process.argv[3] || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

for (const name of fs.readdirSync(dist).sort()) {
  const bytes = fs.readFileSync(path.join(dist, name));
  const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`${name.padEnd(14)} ${String(bytes.length).padStart(8)} bytes, gzip ${String(gzip).padStart(8)}`);
}

const { server, origin } = await serve({ demo: dist });
const chromium = await launchBrowser();
try {
  const firstClears = [], firstShown = [];
  for (let load = 0; load < loads; ++load) {
    const page = await openPage(chromium.browser, `${origin}/demo/`);
    await page.evaluate(() => new Promise((resolve) => {
      // The first browser frame after the program's first clear shows it.
      const check = () => (window.murvoClears.length ? requestAnimationFrame(() => {
        window.murvoFirstShown = performance.now();
        resolve();
      }) : setTimeout(check, 1));
      check();
    }));
    const [clear, shown] = await page.evaluate(() => [window.murvoClears[0], window.murvoFirstShown]);
    firstClears.push(clear);
    firstShown.push(shown);
    await page.close();
  }
  firstClears.sort((a, b) => a - b);
  firstShown.sort((a, b) => a - b);
  console.log(`navigation to first frame (${loads} loads): clear median ${percentile(firstClears, 0.5).toFixed(0)} ms ` +
              `(${firstClears[0].toFixed(0)}..${firstClears[loads - 1].toFixed(0)}), shown median ` +
              `${percentile(firstShown, 0.5).toFixed(0)} ms (${firstShown[0].toFixed(0)}..${firstShown[loads - 1].toFixed(0)})`);

  const page = await openPage(chromium.browser, `${origin}/demo/`);
  await sleep(1000);
  // Gaps between presents: the swaps' copies of frames to the canvas.
  const start = await page.evaluate(() => window.murvoPresents.length);
  await sleep(10000);
  const presents = await page.evaluate((first) => window.murvoPresents.slice(first), start);
  const gaps = presents.slice(1).map((time, index) => time - presents[index]).sort((a, b) => a - b);
  const mean = gaps.reduce((a, b) => a + b) / gaps.length;
  console.log(`frame gaps over 10 s (${gaps.length}): mean ${mean.toFixed(2)}, median ${percentile(gaps, 0.5).toFixed(2)}, ` +
              `1st percentile ${percentile(gaps, 0.01).toFixed(2)}, 99th ${percentile(gaps, 0.99).toFixed(2)}, ` +
              `min ${gaps[0].toFixed(2)}, max ${gaps[gaps.length - 1].toFixed(2)} ms`);
} finally {
  await chromium.close();
  server.close();
}
