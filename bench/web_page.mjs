// Browser build benchmark, run by hand after scripts/build-web.sh and
// `npm ci` in tests/web/; Firefox and WebKit need a display:
//   tests/with_display.sh node bench/web_page.mjs [dist/web] [loads]
// Reports the page's files with their gzip and brotli sizes (what a server
// compressing them sends), then in each engine of the tests' table
// (MURVO_WEB_ENGINES picks them): the time from navigation to the first
// frame's clear and to the first browser frame after it over several loads,
// and over 10 s of one visit the gaps between presented frames, the
// program's work per frame (from one present to the next frame's last draw)
// and its WebGL calls per frame: all of them, the vertex uploads
// (bufferData and bufferSubData, calls and bytes) and finish.
// In Chromium it also reports the page's tasks during the load and during
// 10 s of frames: the longest, how many took over 15 ms and which of those
// ran the page's script, and how many long tasks (50 ms and more) the
// page's own PerformanceObserver saw; and the same for a page that only
// makes a WebGL context and clears it, which tells the browser's own share.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { selectedEngines } from '../tests/web/engines.mjs';
import { serve } from '../tests/web/harness.mjs';
import { makeBaselinePage } from './baseline_page.mjs';

const dist = path.resolve(process.argv[2] || 'dist/web');
const loads = Number(process.argv[3] || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
const ms = (value) => value.toFixed(2);

let total = 0, totalGzip = 0, totalBrotli = 0;
for (const name of fs.readdirSync(dist, { recursive: true }).sort()) {
  if (!fs.statSync(path.join(dist, name)).isFile())
    continue;
  const bytes = fs.readFileSync(path.join(dist, name));
  const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
  const brotli = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  total += bytes.length;
  totalGzip += gzip;
  totalBrotli += brotli;
  console.log(`${name.padEnd(28)} ${String(bytes.length).padStart(8)} bytes, gzip ${String(gzip).padStart(7)}, brotli ${String(brotli).padStart(7)}`);
}
console.log(`${'in all'.padEnd(28)} ${String(total).padStart(8)} bytes, gzip ${String(totalGzip).padStart(7)}, brotli ${String(totalBrotli).padStart(7)}`);

// Counts every WebGL call of the page from now on, by name, with the bytes
// each buffer upload carries. Emscripten looks each method up on the
// context when it calls it, so wrapping the prototype's reaches them all.
function countWebGlCalls() {
  const counts = window.murvoWebGlCalls = { calls: {}, uploadBytes: 0 };
  const prototype = WebGLRenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(prototype)) {
    const descriptor = Object.getOwnPropertyDescriptor(prototype, name);
    if (typeof descriptor.value !== 'function' || name === 'constructor')
      continue;
    const method = descriptor.value;
    prototype[name] = function (...args) {
      counts.calls[name] = (counts.calls[name] || 0) + 1;
      if (name === 'bufferData' || name === 'bufferSubData') {
        const data = args[name === 'bufferData' ? 1 : 2];
        counts.uploadBytes += typeof data === 'number' ? data : (data ? data.byteLength : 0);
      }
      return method.apply(this, args);
    };
  }
}

function callFigures(counts, frames) {
  const per = (value) => (value / frames).toFixed(1);
  const calls = counts.calls;
  const all = Object.values(calls).reduce((a, b) => a + b, 0);
  const uploads = (calls.bufferData || 0) + (calls.bufferSubData || 0);
  const top = Object.entries(calls).sort((a, b) => b[1] - a[1]).slice(0, 8)
    .map(([name, count]) => `${name} ${per(count)}`).join(', ');
  return `WebGL calls per frame ${per(all)} (${top}); vertex uploads per frame ${per(uploads)} ` +
         `(bufferData ${per(calls.bufferData || 0)}, bufferSubData ${per(calls.bufferSubData || 0)}), ` +
         `${(counts.uploadBytes / frames / 1024).toFixed(1)} KiB; finish per frame ${per(calls.finish || 0)} ` +
         `(${calls.finish || 0} in ${frames} frames)`;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  return `mean ${ms(mean)}, median ${ms(percentile(sorted, 0.5))}, 1st percentile ${ms(percentile(sorted, 0.01))}, ` +
         `99th ${ms(percentile(sorted, 0.99))}, min ${ms(sorted[0])}, max ${ms(sorted[sorted.length - 1])} ms`;
}

// The tasks of the main thread of the renderer that showed `origin`, in a
// trace of the browser (which sees every task, however short): each one's
// duration in ms and whether it ran the page's script (which includes the
// browser's calls it made, such as making a WebGL context).
const scriptEvents = new Set(['EvaluateScript', 'FunctionCall', 'RunMicrotasks', 'TimerFire', 'XHRLoad',
                              'XHRReadyStateChange', 'FireAnimationFrame']);
function pageTasks(trace, origin) {
  const events = trace.traceEvents;
  const pids = new Set(events.filter((event) => JSON.stringify(event.args || {}).includes(origin))
    .map((event) => event.pid));
  const mains = new Set(events.filter((event) => event.name === 'thread_name' && event.args.name === 'CrRendererMain' &&
                                      pids.has(event.pid)).map((event) => `${event.pid}:${event.tid}`));
  const onMain = (event) => event.ph === 'X' && mains.has(`${event.pid}:${event.tid}`);
  const scripts = events.filter((event) => onMain(event) && scriptEvents.has(event.name));
  return events.filter((event) => event.name === 'ThreadControllerImpl::RunTask' && onMain(event))
    .map((task) => ({
      duration: task.dur / 1000,
      script: scripts.some((inner) => inner.tid === task.tid && inner.pid === task.pid && inner.ts >= task.ts &&
                                      inner.ts < task.ts + task.dur),
    }));
}

// A trace as puppeteer hands it over: bytes of JSON.
const readTrace = (bytes) => JSON.parse(Buffer.from(bytes).toString('utf8'));

function taskSummary(tasks, longTasks) {
  const longest = tasks.length ? Math.max(...tasks.map((task) => task.duration)) : 0;
  const over = tasks.filter((task) => task.duration > 15);
  const list = (chosen) => chosen.map((task) => ms(task.duration)).join(', ') || 'none';
  return `${tasks.length} tasks, longest ${ms(longest)} ms, ${over.length} over 15 ms ` +
         `(running the page's script: ${list(over.filter((task) => task.script))}; ` +
         `the browser's own: ${list(over.filter((task) => !task.script))}), ` +
         `${longTasks} long tasks seen by the page`;
}

// Chromium: the page's tasks from navigation to 10 frames after the first,
// then over 10 s of frames, traced from a blank tab beside it.
async function reportPageTasks(session, engine, name, url) {
  const tracer = await session.browser.newPage();
  try {
    const categories = ['toplevel', 'devtools.timeline'];
    await tracer.tracing.start({ categories });
    const visit = await session.open(url);
    await visit.waitFor(() => window.murvoClears.length >= 10);
    const loadTasks = pageTasks(readTrace(await tracer.tracing.stop()), origin);
    const loadLong = await visit.evaluate(() => window.murvoLongTasks.length);
    await tracer.tracing.start({ categories });
    await sleep(10000);
    const frameTasks = pageTasks(readTrace(await tracer.tracing.stop()), origin);
    const frameLong = await visit.evaluate(() => window.murvoLongTasks.length) - loadLong;
    await visit.close();
    console.log(`${engine.name}: ${name}'s tasks during the load: ${taskSummary(loadTasks, loadLong)}`);
    console.log(`${engine.name}: ${name}'s tasks over 10 s of frames: ${taskSummary(frameTasks, frameLong)}`);
  } finally {
    await tracer.close();
  }
}

// The page the program is compared with (baseline_page.mjs).
const baseline = makeBaselinePage();

const { server, origin } = await serve({ demo: dist, baseline });
try {
  for (const engine of selectedEngines()) {
    const session = await engine.launch();
    try {
      const firstClears = [], firstShown = [];
      for (let load = 0; load < loads; ++load) {
        const visit = await session.open(`${origin}/demo/`);
        // The first browser frame after the program's first clear shows it.
        const [clear, shown] = await visit.evaluate(() => new Promise((resolve) => {
          const check = () => (window.murvoClears.length ? requestAnimationFrame(() => {
            resolve([window.murvoClears[0], performance.now()]);
          }) : setTimeout(check, 1));
          check();
        }));
        firstClears.push(clear);
        firstShown.push(shown);
        await visit.close();
      }
      firstClears.sort((a, b) => a - b);
      firstShown.sort((a, b) => a - b);
      console.log(`${engine.name}: navigation to first frame (${loads} loads): clear median ` +
                  `${percentile(firstClears, 0.5).toFixed(0)} ms (${firstClears[0].toFixed(0)}..${firstClears[loads - 1].toFixed(0)}), ` +
                  `shown median ${percentile(firstShown, 0.5).toFixed(0)} ms ` +
                  `(${firstShown[0].toFixed(0)}..${firstShown[loads - 1].toFixed(0)})`);

      const visit = await session.open(`${origin}/demo/`);
      await sleep(1000);
      await visit.evaluate(countWebGlCalls);
      const start = await visit.evaluate(() => [window.murvoPresents.length, window.murvoFrameWork.length]);
      await sleep(10000);
      const [presents, work, counts] = await visit.evaluate(([presents, work]) =>
        [window.murvoPresents.slice(presents), window.murvoFrameWork.slice(work), window.murvoWebGlCalls], start);
      await visit.close();
      const gaps = presents.slice(1).map((time, index) => time - presents[index]);
      console.log(`${engine.name}: frame gaps over 10 s (${gaps.length}): ${summary(gaps)}`);
      console.log(`${engine.name}: frame work (${work.length}): ${summary(work)}`);
      console.log(`${engine.name}: ${callFigures(counts, presents.length)}`);
      if (engine.name === 'chromium') {
        await reportPageTasks(session, engine, 'the page', `${origin}/demo/`);
        await reportPageTasks(session, engine, 'a page that only clears WebGL', `${origin}/baseline/`);
      }
    } finally {
      await session.close();
    }
  }
} finally {
  server.close();
  fs.rmSync(baseline, { recursive: true, force: true });
}
