// What the page costs the machine, run by hand after scripts/build-web.sh
// and `npm ci` in tests/web/; Firefox needs a display:
//   tests/with_display.sh node bench/web_cost.mjs [dist/web]
// In each puppeteer engine of the tests' table (MURVO_WEB_ENGINES picks
// them; WebKit's driver gives no process to measure), for the page and for
// a baseline page that only clears a WebGL canvas of the same size at each
// animation frame: the processor time of the whole browser (every process
// and thread, as a share of one core) and the frames drawn a second, while
// the dice move (the 4 s after a throw), at rest (10 s) and hidden behind
// another tab (10 s); in Chromium also the page's tasks a second (every
// task of the renderer's main thread, from a trace of the browser), over
// the same states again: tracing costs processor time of its own.
import fs from 'node:fs';
import path from 'node:path';
import { selectedEngines } from '../tests/web/engines.mjs';
import { serve } from '../tests/web/harness.mjs';
import { makeBaselinePage } from './baseline_page.mjs';

const dist = path.resolve(process.argv[2] || 'dist/web');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const ticksPerSecond = 100;

// Processor time in seconds of `root` and every process below it.
function treeCpu(root) {
  const parents = new Map(), times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, fields[1]);
      times.set(pid, (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch {
      // Gone meanwhile.
    }
  }
  const inTree = (pid) => {
    for (let at = pid; at && at !== '0'; at = parents.get(at))
      if (at === String(root))
        return true;
    return false;
  };
  let total = 0;
  for (const [pid, time] of times)
    if (inTree(pid))
      total += time;
  return total;
}

// Tasks of the renderer main threads that showed `origin`, in a trace.
function pageTaskCount(trace, origin) {
  const events = trace.traceEvents;
  const pids = new Set(events.filter((event) => JSON.stringify(event.args || {}).includes(origin)).map((event) => event.pid));
  const mains = new Set(events.filter((event) => event.name === 'thread_name' && event.args.name === 'CrRendererMain' &&
                                      pids.has(event.pid)).map((event) => `${event.pid}:${event.tid}`));
  return events.filter((event) => event.name === 'ThreadControllerImpl::RunTask' && event.ph === 'X' &&
                                  mains.has(`${event.pid}:${event.tid}`)).length;
}

// One state measured over `ms`: CPU share of a core and frames drawn
// (begun with a clear) a second; with a `tracer`, the page's tasks a second.
async function measure(session, visit, tracer, ms) {
  const pid = session.browser.process().pid;
  const drawn = () => visit.evaluate(() => window.murvoClears.length);
  if (tracer)
    await tracer.tracing.start({ categories: ['toplevel', 'devtools.timeline'] });
  const cpu = treeCpu(pid), frames = await drawn(), start = performance.now();
  await sleep(ms);
  const seconds = (performance.now() - start) / 1000;
  const figures = {
    cpu: (100 * (treeCpu(pid) - cpu)) / seconds,
    frames: ((await drawn()) - frames) / seconds,
  };
  if (tracer)
    figures.tasks = pageTaskCount(JSON.parse(Buffer.from(await tracer.tracing.stop()).toString('utf8')), origin) / seconds;
  return figures;
}

const line = (figures) => `CPU ${figures.cpu.toFixed(1)} % of a core, ${figures.frames.toFixed(1)} frames drawn/s` +
  (figures.tasks === undefined ? '' : `, ${figures.tasks.toFixed(0)} page tasks/s`);

// The page the program is compared with (baseline_page.mjs).
const baseline = makeBaselinePage();

const { server, origin } = await serve({ demo: dist, baseline });
try {
  for (const engine of selectedEngines().filter((engine) => engine.name !== 'webkit')) {
    const session = await engine.launch();
    try {
      for (const [name, url] of [['the page', `${origin}/demo/`], ['the baseline', `${origin}/baseline/`]]) {
        const tracer = engine.name === 'chromium' ? await session.browser.newPage() : null;
        const visit = await session.open(url);
        await sleep(3000);
        const atRest = () => name !== 'the page' ||
          visit.waitFor(() => window.murvoPresents.length && performance.now() - window.murvoPresents.at(-1) > 1000,
                        null, { timeout: 60000 });
        // The three states, measured by `measure(ms)`.
        const states = async (measured) => {
          // The start's throw comes to rest first; then a throw is measured.
          await atRest();
          if (name === 'the page') {
            await visit.keyDown('Space');
            await sleep(100);
            await visit.keyUp('Space');
          }
          const moving = await measured(4000);
          await atRest();
          const resting = await measured(10000);
          const other = await session.browser.newPage();
          await other.bringToFront();
          await sleep(1000);
          const hidden = await measured(10000);
          await visit.page.bringToFront();
          await other.close();
          return { moving, resting, hidden };
        };
        const cpu = await states((ms) => measure(session, visit, null, ms));
        const tasks = tracer ? await states((ms) => measure(session, visit, tracer, ms)) : null;
        await visit.close();
        await tracer?.close();
        for (const [state, words] of [['moving', 'while the dice move'], ['resting', 'at rest'], ['hidden', 'hidden']]) {
          const figures = cpu[state];
          if (tasks)
            figures.tasks = tasks[state].tasks;
          console.log(`${engine.name}: ${name} ${words}: ${line(figures)}`);
        }
      }
    } finally {
      await session.close();
    }
  }
} finally {
  server.close();
  fs.rmSync(baseline, { recursive: true, force: true });
}
