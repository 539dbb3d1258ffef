// The benchmark: the app against a bare GTK 3 + WebKitGTK window and Chromium in app mode,
// launched in interleaved rounds (app, bare window, Chromium, app, ...) after one discarded
// warm-up round. Prints one table: launch to first paint, idle memory, idle CPU, the app's
// redraws split into their parts, and asset serving. scripts/bench builds what it needs.
//
//   node bench/bench.mjs <bench build folder> <rounds>

import { spawn, execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { createConnection } from 'node:net';
import { tmpdir, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const [buildArg, roundsArg] = process.argv.slice(2);
const build = resolve(buildArg ?? 'build/bench');
const rounds = Number(roundsArg ?? 11);
const STAND_IN_PORT = 8767; // the bench preset's service and CDN origin
const HEADING_COLOUR = 'e3ecf1'; // the idle heading's text colour
const MEMORY_DELAY_MS = 3000;
const SETTLE_MS = 2000; // images of a loaded player arrive after its view
const IDLE_CPU_MS = Number(process.env.QUILLMERE_BENCH_IDLE_MS ?? 10000);

const programs = {
  app: join(build, 'src/quillmere'),
  reference: join(build, 'bench/quillmere-bench-reference'),
  probe: join(build, 'bench/quillmere-bench-probe'),
  standIn: join(build, 'tools/stand-in/quillmere-standin'),
};

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// ---- processes and /proc ---------------------------------------------------------------

async function processTree(root) {
  const children = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    tree.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return tree;
}

async function memoryOf(root) {
  let pss = 0;
  let uss = 0;
  for (const pid of await processTree(root)) {
    try {
      const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8');
      const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
      pss += field('Pss');
      uss += field('Private_Clean') + field('Private_Dirty');
    } catch {
      // gone meanwhile
    }
  }
  return { pss: pss / 1024, uss: uss / 1024 }; // MiB
}

// Time on a CPU of every live thread of the tree, in nanoseconds by thread id: the clock ticks of
// /proc/<pid>/stat are 10 ms, as coarse as the whole figure.
async function cpuNanosByThread(root) {
  const nanos = new Map();
  for (const pid of await processTree(root)) {
    let tasks = [];
    try {
      tasks = await readdir(`/proc/${pid}/task`);
    } catch {
      continue; // gone meanwhile
    }
    for (const tid of tasks) {
      try {
        nanos.set(tid, Number((await readFile(`/proc/${pid}/task/${tid}/schedstat`, 'utf8')).split(' ')[0]));
      } catch {
        // gone meanwhile
      }
    }
  }
  return nanos;
}

// What each thread alive at the end used in the window (all of it for a thread started in it). A
// thread that ends during the window takes its share with it; an idle tree starts and ends few.
async function idleCpuMs(root) {
  const before = await cpuNanosByThread(root);
  await sleep(IDLE_CPU_MS);
  let used = 0;
  for (const [tid, nanos] of await cpuNanosByThread(root)) used += nanos - (before.get(tid) ?? 0);
  return used / 1e6;
}

// A launched program under the probe: its output lines, and waiting for one of them.
class Launch {
  constructor(args, env) {
    this.lines = [];
    this.waiters = [];
    this.child = spawn(programs.probe, args, { env, stdio: ['pipe', 'pipe', 'pipe'] });
    this.errors = '';
    this.child.stderr.on('data', (chunk) => {
      this.errors = (this.errors + chunk).slice(-400);
    });
    this.child.once('exit', (code, signal) => {
      this.lines.push(`probe ended: ${code ?? signal}`);
    });
    createInterface({ input: this.child.stdout }).on('line', (line) => {
      this.lines.push(line);
      for (const waiter of [...this.waiters]) waiter(line);
    });
  }

  // Resolves with the first line from index `from` on that passes `test`.
  waitLine(test, timeoutMs, from = 0) {
    const seen = this.lines.slice(from).find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((done, fail) => {
      const waiter = (line) => {
        if (!test(line)) return;
        clearTimeout(timer);
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        done(line);
      };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        const stderr = this.errors.trim().split('\n').slice(-3).join(' | ');
        fail(new Error(`timed out waiting for a line; last lines: ${this.lines.slice(-5).join(' | ')}; stderr: ${stderr}`));
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }

  async stop(pid) {
    const leftovers = pid ? await processTree(pid) : [];
    this.child.stdin.end();
    await this.waitLine((line) => line === 'stopped', 15000).catch(() => {});
    for (const other of leftovers) {
      try {
        process.kill(other, 'SIGKILL');
      } catch {
        // already gone
      }
    }
  }
}

// ---- contenders --------------------------------------------------------------------------

function contenders(home, staticDir) {
  const xdg = {
    ...process.env,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
  };
  return [
    { name: 'app', command: [programs.app], env: xdg },
    { name: 'bare window', command: [programs.reference, staticDir], env: xdg },
    {
      name: 'chromium --app',
      command: [
        'chromium',
        '--no-sandbox',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
        '--no-default-browser-check',
        '--password-store=basic',
        '--test-type', // no bar about --no-sandbox above the page: a user's Chromium has none
        `--user-data-dir=${join(home, 'chromium')}`,
        '--window-position=0,0',
        '--window-size=1100,800',
        `--app=file://${staticDir}/index.html`,
      ],
      env: xdg,
    },
  ];
}

// Further builds of the same app to compare in the same rounds, each with its environment:
// QUILLMERE_BENCH_VARIANTS='gl:QUILLMERE_BENCH_WITHOUT=cpu-rendering;...'.
function variants(base) {
  // By default the app's other painting mode, the engine's GL compositor, runs beside it.
  const spec = process.env.QUILLMERE_BENCH_VARIANTS ?? 'gl:QUILLMERE_BENCH_WITHOUT=cpu-rendering';
  return spec
    .split(';')
    .filter(Boolean)
    .map((entry) => {
      const [name, ...settings] = entry.split(':').join(',').split(',');
      const env = { ...base.env };
      for (const setting of settings) {
        const [key, value] = setting.split('=');
        env[key] = value ?? '1';
      }
      return { name: `app ${name}`, command: base.command, env };
    });
}

const isApp = (contender) => contender.name.startsWith('app');
const searchingLine = (line) => line.startsWith('bench render loading ');
const renderLine = (line) => line.startsWith('bench render loaded matches=') && line.includes(' refreshing=0 ');

function parseRender(line) {
  const figure = (name) => Number(new RegExp(`\\b${name}=(-?[\\d.]+)`).exec(line)?.[1] ?? NaN) / 1000; // ms
  return {
    native: figure('native'),
    bridge: figure('bridge'),
    send: figure('send'),
    asleep: figure('asleep'),
    // Unknown when the page's sleeps were not kept.
    queued: figure('queued') >= 0 ? figure('queued') : NaN,
    ran: figure('ran') >= 0 ? figure('ran') : NaN,
    morph: figure('morph'),
    layout: figure('layout'),
    total: figure('total'),
    // Unknown when a drawing came while it was measured.
    floor: figure('floor') >= 0 ? figure('floor') : NaN,
    wholeFloor: figure('wholeFloor') >= 0 ? figure('wholeFloor') : NaN,
    hop: figure('hop'),
    asked: Number(/\basked=(\d+)/.exec(line)?.[1] ?? NaN),
    clock: /clock=(\w+)/.exec(line)?.[1],
  };
}

// "bench scroll frames=N us=T longest=L": the frames and their time, in ms.
function parseScroll(line) {
  const figure = (name) => Number(new RegExp(`\\b${name}=([\\d.]+)`).exec(line)?.[1] ?? NaN);
  const frames = figure('frames');
  return { frames, perFrame: figure('us') / 1000 / frames, longest: figure('longest') / 1000 };
}

async function runOnce(contender, target) {
  const box = target ?? { x: 0, y: 0, w: 1400, h: 1000, count: 10 };
  const minCount = Math.max(1, Math.floor(box.count / 10));
  const launch = new Launch(
    ['launch', HEADING_COLOUR, box.x, box.y, box.w, box.h, minCount, 30000, '--', ...contender.command].map(String),
    contender.env,
  );
  const result = {};
  let pid;
  try {
    const first = await launch.waitLine((line) => /^(paint|timeout|exited|failed)/.test(line), 40000);
    const match = /^paint ([\d.]+) pid (\d+)/.exec(first);
    if (!match) throw new Error(`${contender.name}: ${first}`);
    result.paint = Number(match[1]);
    pid = Number(match[2]);

    if (!target) result.box = await waitForHeading();
    await sleep(MEMORY_DELAY_MS);
    Object.assign(result, await memoryOf(pid));
    if (isApp(contender)) {
      const assets = launch.lines.filter((line) => line.startsWith('bench asset '));
      result.assetRequests = assets.length;
      result.assetMs = assets.reduce((sum, line) => sum + Number(/us=(\d+)/.exec(line)[1]), 0) / 1000;

      // Idle on the same screen as the others first, then with a player loaded.
      await sleep(SETTLE_MS);
      result.cpu = await idleCpuMs(pid);

      let from = launch.lines.length;
      process.kill(pid, 'SIGUSR1'); // search the bench player
      result.searching = parseRender(await launch.waitLine(searchingLine, 30000, from));
      result.loaded = parseRender(await launch.waitLine(renderLine, 30000, from));
      await sleep(SETTLE_MS);
      result.cpuLoaded = await idleCpuMs(pid);

      from = launch.lines.length;
      process.kill(pid, 'SIGUSR2'); // update it: the service adds one match
      await launch.waitLine((line) => line.includes(' refreshing=1 '), 30000, from);
      result.update = parseRender(await launch.waitLine(renderLine, 30000, from));

      // The loaded player scrolled top to bottom, with what the whole tree spent on it.
      await sleep(SETTLE_MS);
      from = launch.lines.length;
      const cpuBefore = await cpuNanosByThread(pid);
      process.kill(pid, 'SIGWINCH');
      result.scroll = parseScroll(await launch.waitLine((line) => line.startsWith('bench scroll '), 30000, from));
      let used = 0;
      for (const [tid, nanos] of await cpuNanosByThread(pid)) used += nanos - (cpuBefore.get(tid) ?? 0);
      result.scroll.cpu = used / 1e6;

      // The same search again: the view drawn anew by an engine that has drawn it once.
      await sleep(SETTLE_MS);
      from = launch.lines.length;
      process.kill(pid, 'SIGUSR1');
      result.searchingAgain = parseRender(await launch.waitLine(searchingLine, 30000, from));
      result.again = parseRender(await launch.waitLine(renderLine, 30000, from));
      // Counted over the page's life, so the last drawing's count is the run's.
      result.asked = result.again.asked;

      // A trivial call after as long idle as the first search found the page: the hop as "Searching…"
      // made it, where the floors' hop follows drawings by 400 ms.
      await sleep(SETTLE_MS + IDLE_CPU_MS);
      from = launch.lines.length;
      process.kill(pid, 'SIGHUP');
      const idleHop = await launch.waitLine((line) => line.startsWith('bench hop '), 30000, from);
      result.idleHop = Number(/idle=(\d+)/.exec(idleHop)[1]) / 1000;
    } else {
      await sleep(SETTLE_MS);
      result.cpu = await idleCpuMs(pid);
    }
  } finally {
    await launch.stop(pid);
  }
  return result;
}

// The heading's box, once the lowest text of its colour is tall enough to be it (not the window
// title) and has stood still for a while.
async function waitForHeading() {
  const deadline = Date.now() + 60000;
  let last = '';
  let same = 0;
  for (;;) {
    const found = execFileSync(programs.probe, ['locate', HEADING_COLOUR], { encoding: 'utf8' }).trim();
    const [x, y, w, h, count] = found.split(' ').map(Number);
    same = found === last ? same + 1 : 0;
    // Unchanged for two seconds: the web font has replaced any fallback.
    if (same >= 7 && h >= 30) return headingBox(x, y, w, h, count);
    last = found;
    if (Date.now() > deadline) throw new Error(`the idle heading did not show; last seen: ${found}`);
    await sleep(300);
  }
}

function headingBox(x, y, w, h, count) {
  // A margin for glyphs of a fallback font painted before the web font arrives.
  const margin = 16;
  return { x: Math.max(0, x - margin), y: Math.max(0, y - margin), w: w + 2 * margin, h: h + 2 * margin, count };
}

// ---- the stand-in service ----------------------------------------------------------------

async function portTaken(port) {
  return new Promise((done) => {
    const socket = createConnection({ port, host: '127.0.0.1' });
    socket.once('connect', () => {
      socket.destroy();
      done(true);
    });
    socket.once('error', () => done(false));
  });
}

async function startStandIn() {
  if (await portTaken(STAND_IN_PORT)) throw new Error(`port ${STAND_IN_PORT} is taken; the bench build's service needs it`);
  const child = spawn(programs.standIn, [String(STAND_IN_PORT)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((done, fail) => {
    const lines = createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      if (line.startsWith('listening on')) done();
    });
    child.once('exit', () => fail(new Error('the stand-in service ended')));
  });
  child.stdout.resume();
  return child;
}

// ---- figures and the table -----------------------------------------------------------------

function summary(values) {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  if (!sorted.length) return null;
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted.at(-1), n: sorted.length };
}

function cell(values, digits) {
  const s = summary(values);
  if (!s) return 'n/a';
  return `${s.median.toFixed(digits)} [${s.min.toFixed(digits)}-${s.max.toFixed(digits)}]`;
}

function ratio(a, b) {
  const x = summary(a);
  const y = summary(b);
  return x && y && y.median ? (x.median / y.median).toFixed(2) : 'n/a';
}

function printTable(results, names, meta) {
  const [app, bare, chromium] = names.map((name) => results[name]);
  const col = (text, width) => String(text).padEnd(width);
  const pick = (runs, key) => runs.map((run) => run[key]);
  const rows = [
    ['Launch to first paint (ms)', 'paint', 0],
    ['Idle PSS, process tree (MiB)', 'pss', 1],
    ['Idle USS, process tree (MiB)', 'uss', 1],
    ['Idle CPU over 10 s, tree (ms)', 'cpu', 1],
    ['  the same, a player loaded', 'cpuLoaded', 1],
  ];
  console.log(`\nQuillmere benchmark: ${meta.rounds} interleaved rounds (app, bare window, Chromium) after a warm-up`);
  console.log(`Machine: ${meta.cores} cores; load average ${meta.loadBefore} before, ${meta.loadAfter} after\n`);
  console.log(
    col('Figure, median [min-max]', 34) + col('app', 22) + col('bare window', 22) + col('chromium --app', 22) +
      col('app/bare', 10) + 'app/chromium',
  );
  for (const [label, key, digits] of rows) {
    console.log(
      col(label, 34) + col(cell(pick(app, key), digits), 22) + col(cell(pick(bare, key), digits), 22) +
        col(cell(pick(chromium, key), digits), 22) + col(ratio(pick(app, key), pick(bare, key)), 10) +
        ratio(pick(app, key), pick(chromium, key)),
    );
  }
  console.log(`  (idle CPU: every contender on the idle screen; then the app with a player on screen)\n`);

  console.log(
    col('Redraws of the app (ms)', 36) + col('loaded view, 20 matches', 24) + col('update, one new match', 24) +
      col('loaded view again', 24) + col('"Searching…"', 24) + '"Searching…" again',
  );
  const parts = [
    ['native render + serialize', 'native'],
    ['bridge call', 'bridge'],
    ['  script built and sent', 'send'],
    ['  page asleep (not there yet)', 'asleep'],
    ['  page waiting for a CPU', 'queued'],
    ['  page running', 'ran'],
    ['drawing in the page', 'morph'],
    ['style + layout', 'layout'],
    ['state change to laid out', 'total'],
    ['engine floor: innerHTML + layout', 'wholeFloor'],
    ['plain script: changes + layout', 'floor'],
    ['hop to the page, a trivial call', 'hop'],
    ['its floor', 'rebased'],
  ];
  const views = ['loaded', 'update', 'again', 'searching', 'searchingAgain'];
  // The loaded view's floor is its whole markup by innerHTML; a redraw's, the same changes applied by
  // a plain script, and for "Searching…" the hop to the page too.
  const rebased = (view, render) => {
    if (!render) return NaN;
    if (view === 'loaded' || view === 'again') return render.wholeFloor;
    return view.startsWith('searching') ? render.floor + render.hop : render.floor;
  };
  const figureOf = (view, key) => (run) => (key === 'rebased' ? rebased(view, run[view]) : run[view]?.[key]);
  for (const [label, key] of parts) {
    console.log(col(`  ${label}`, 36) + views.map((view) => col(cell(app.map(figureOf(view, key)), 2), 24)).join('').trimEnd());
  }
  // Each run's own ratio: the floor is measured on the same drawing in the same page moments later.
  const perRun = (view) => app.map((run) => run[view]?.total / rebased(view, run[view]));
  console.log(
    col('  laid out / its floor', 36) + views.map((view) => col(cell(perRun(view), 2), 24)).join('').trimEnd(),
  );
  console.log('  (the first view after launch; the Update; the same search again in the same app; the first and the second search\'s "Searching…")');
  console.log('  (its floor: the loaded views\' whole markup by innerHTML; the Update\'s changes by a plain script; "Searching…"\'s changes by a plain script, plus the hop)');
  console.log('  (bridge parts: the web process\'s main thread between the send and the drawing\'s start, or from its last wake if it was awake at the send)');
  const clocks = new Set(app.flatMap((run) => views.map((view) => run[view]?.clock)));
  if (!clocks.has('native') || clocks.size > 1) console.log('  (page clock in whole milliseconds: the clock extension did not load)');
  const scrollCell = (runs) =>
    `${cell(runs.map((run) => run.scroll?.frames), 0)} frames, ${cell(runs.map((run) => run.scroll?.perFrame), 1)} ms each, ` +
    `longest ${cell(runs.map((run) => run.scroll?.longest), 1)}, CPU ${cell(runs.map((run) => run.scroll?.cpu), 0)} ms`;
  console.log(`\nScrolling the loaded player top to bottom, 40 px a frame: ${scrollCell(app)}`);
  const idleFloor = (run) => run.searching?.floor + run.idleHop;
  console.log(
    `Hop to the page after as long idle as the first search's: ${cell(pick(app, 'idleHop'), 2)} ms;` +
      ` "Searching…" / its changes by a plain script plus that hop: ${cell(app.map((run) => run.searching?.total / idleFloor(run)), 2)}`,
  );
  const asked = pick(app, 'asked');
  console.log(`Whole drawings the page asked for, refusing changes: ${asked.reduce((sum, count) => sum + count, 0)} in all (must be 0)`);
  console.log(
    `\nAsset serving from the store, idle start: ${cell(pick(app, 'assetRequests'), 0)} requests, ` +
      `${cell(pick(app, 'assetMs'), 2)} ms handler time in all`,
  );

  const ratioToFloor = (view) => (run) => run[view]?.total / rebased(view, run[view]);
  const median = (runs, key) => summary(runs.map((run) => (typeof key === 'function' ? key(run) : run[key])))?.median;
  const goals = [
    ['first paint <= 0.9 x bare window', median(app, 'paint') <= 0.9 * median(bare, 'paint')],
    ['first paint <= 0.9 x chromium', median(app, 'paint') <= 0.9 * median(chromium, 'paint')],
    ['idle PSS <= 0.8 x bare window', median(app, 'pss') <= 0.8 * median(bare, 'pss')],
    ['idle PSS <= 0.85 x chromium', median(app, 'pss') <= 0.85 * median(chromium, 'pss')],
    ['loaded view <= 1.5 x its warm floor', median(app, ratioToFloor('loaded')) <= 1.5],
    ['update <= 1.25 x its floor', median(app, ratioToFloor('update')) <= 1.25],
    ['"Searching…" <= 1.25 x its floor', median(app, ratioToFloor('searching')) <= 1.25],
    ['no whole drawing asked for', app.length > 0 && asked.every((count) => count === 0)],
    ['idle CPU <= bare window', median(app, 'cpu') <= median(bare, 'cpu')],
  ];
  for (const name of names.slice(3)) {
    const runs = results[name];
    console.log(
      `${col(name, 30)} paint ${col(cell(pick(runs, 'paint'), 0), 18)} (x${ratio(pick(runs, 'paint'), pick(bare, 'paint'))} bare)` +
        ` PSS ${col(cell(pick(runs, 'pss'), 1), 20)} (x${ratio(pick(runs, 'pss'), pick(bare, 'pss'))})` +
        ` USS ${cell(pick(runs, 'uss'), 1)} CPU ${cell(pick(runs, 'cpu'), 1)}` +
        ` loaded ${cell(runs.map((run) => run.loaded?.total), 2)} update ${cell(runs.map((run) => run.update?.total), 2)}` +
        ` (x${summary(runs.map(ratioToFloor('update')))?.median.toFixed(2)} its floor)` +
        ` "Searching…" ${cell(runs.map((run) => run.searching?.total), 2)}` +
        ` (x${summary(runs.map(ratioToFloor('searching')))?.median.toFixed(2)} its floor)` +
        `\n${' '.repeat(30)} scroll ${scrollCell(runs)}`,
    );
  }
  console.log('\nGoals: ' + goals.map(([goal, met]) => `${goal}: ${met ? 'met' : 'NOT met'}`).join('; '));
}

// ---- main ----------------------------------------------------------------------------------

const home = await mkdtemp(join(tmpdir(), 'quillmere-bench-'));
const staticDir = join(build, 'bench/static-document');
const standIn = await startStandIn();
const loadBefore = loadavg().map((value) => value.toFixed(2)).join(' ');
try {
  const list = contenders(home, staticDir);
  list.push(...variants(list[0]));
  const boxes = {};
  process.stderr.write('warm-up:');
  for (const contender of list) {
    const { box } = await runOnce(contender, null).catch((error) => {
      process.stderr.write(` (${contender.name} again: ${error.message})`);
      return runOnce(contender, null);
    });
    boxes[contender.name] = box;
    process.stderr.write(` ${contender.name} (heading at ${box.x},${box.y} ${box.w}x${box.h})`);
  }
  process.stderr.write('\n');

  const results = Object.fromEntries(list.map((contender) => [contender.name, []]));
  const failures = [];
  for (let round = 1; round <= rounds; ++round) {
    process.stderr.write(`round ${round}/${rounds}:`);
    for (const contender of list) {
      try {
        const run = await runOnce(contender, boxes[contender.name]);
        results[contender.name].push(run);
        process.stderr.write(` ${contender.name} ${run.paint.toFixed(0)} ms`);
      } catch (error) {
        // One failed launch costs its figures, not the table; the count shows it.
        failures.push(`round ${round}, ${contender.name}: ${error.message}`);
        process.stderr.write(` ${contender.name} FAILED`);
      }
    }
    process.stderr.write('\n');
  }
  const loadAfter = loadavg().map((value) => value.toFixed(2)).join(' ');
  printTable(results, list.map((contender) => contender.name), {
    rounds,
    cores: execFileSync('nproc', { encoding: 'utf8' }).trim(),
    loadBefore,
    loadAfter,
  });
  if (failures.length) console.log(`\nFailed launches (left out of the figures):\n  ${failures.join('\n  ')}`);
} finally {
  standIn.kill('SIGTERM');
  await rm(home, { recursive: true, force: true, maxRetries: 5 });
}
