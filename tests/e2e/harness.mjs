// Shared pieces of the end-to-end tests: the app (automation build) driven by
// WebKitWebDriver with a profile of its own, the stand-in service, and polling.

import { execFile, spawn } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { Builder, By, Key } from 'selenium-webdriver';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export const PRIVATE_ORIGIN = 'quillmere://app';
// The port the e2e and package-loopback builds' service and CDN addresses name: not scripts/run's
// 8765, so the tests can run beside the app in use. A build made for another port says so here.
export const STAND_IN_PORT = Number(process.env.QUILLMERE_STANDIN_PORT ?? 8766);

export function appPath() {
  return process.env.QUILLMERE_APP ?? join(repoRoot, 'build/e2e/src/quillmere');
}

export function standInPath() {
  return process.env.QUILLMERE_STANDIN ?? join(repoRoot, 'build/e2e/tools/stand-in/quillmere-standin');
}

// Polls until `condition` returns a truthy value and gives that value back.
export async function waitFor(condition, { timeout = 15000, interval = 50, message = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await condition();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      const cause = lastError ? `: ${lastError.message}` : '';
      throw new Error(`timed out after ${timeout} ms waiting for ${message}${cause}`);
    }
    await new Promise((done) => setTimeout(done, interval));
  }
}

// Reading and driving the page behind the driver that `currentDriver()` gives at the time of the
// call: a script's value, an element's text, waiting for a text, and a search typed as a user would.
export function pageActions(currentDriver) {
  const script = (source, ...args) => currentDriver().executeScript(source, ...args);
  const text = (css) => script('return document.querySelector(arguments[0])?.textContent ?? null', css);
  const waitForText = (css, expected, timeout) =>
    waitFor(async () => (await text(css)) === expected, { timeout, message: `${css} to read "${expected}"` });
  const search = async (riotId) => {
    const input = await currentDriver().findElement(By.css('#riot-id'));
    await input.clear();
    await input.sendKeys(riotId, Key.ENTER);
  };
  return { script, text, waitForText, search };
}

// One app at its idle screen against the stand-in service, shared by the tests of
// the file that calls this: it adds the file's before and after hooks. `prepareHome`
// may write into the profile's folder before the app starts. The session's `app`
// and `service` are there once the before hook has run.
export function appAtIdleForThisFile({ prepareHome } = {}) {
  let home;
  const session = { app: undefined, service: undefined, ...pageActions(() => session.app.driver) };
  before(async () => {
    session.service = await startStandIn();
    home = await makeProfileHome();
    await prepareHome?.(home);
    session.app = await startApp({ home });
    await session.waitForText('.empty-title', 'Find a player');
  });
  after(async () => {
    await session.app?.quit();
    if (home) await removeProfileHome(home);
    await session.service?.stop();
  });
  return session;
}

// The top-level X windows called "Quillmere", with their sizes and places.
export async function quillmereWindows() {
  const { stdout } = await promisify(execFile)('xwininfo', ['-root', '-tree']);
  return stdout
    .split('\n')
    .map((line) => line.match(/^\s*(0x[0-9a-f]+) "Quillmere": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/))
    .filter(Boolean)
    .map(([, id, width, height, x, y]) => ({ id, width: +width, height: +height, x: +x, y: +y }))
    .filter((window) => window.width > 100); // not GTK's 10 x 10 leader window
}

// The colour of one pixel of the screen, as #RRGGBB.
export async function screenPixel(x, y) {
  const { stdout } = await promisify(execFile)('import', ['-window', 'root', '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-']);
  return stdout.match(/#[0-9A-F]{6}/i)?.[0].toUpperCase();
}

// Where the X screen shows an element's text as the page now lays it out, and its colour; null when the page has no such element. The view fills the window below its header
// bar, with frames of equal width left, right and below.
export async function screenBoxOf(driver, css) {
  const box = await driver.executeScript(
    `const element = document.querySelector(arguments[0]);
     if (!element) return null;
     const range = document.createRange();
     range.selectNodeContents(element); // the text's own box, however wide its block
     const r = range.getBoundingClientRect();
     return { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height),
              colour: getComputedStyle(element).color, viewWidth: innerWidth, viewHeight: innerHeight };`,
    css,
  );
  if (!box) return null;
  const [window] = await quillmereWindows();
  const frame = (window.width - box.viewWidth) / 2;
  return {
    left: window.x + frame + box.x,
    top: window.y + window.height - frame - box.viewHeight + box.y,
    width: box.width,
    height: box.height,
    colour: box.colour,
  };
}

// The share (0 to 1) of a screen box painted in its colour, give or take antialiasing.
export async function screenShareOfColour({ left, top, width, height, colour }) {
  const { stdout } = await promisify(execFile)('convert', [
    'x:root', '-crop', `${width}x${height}+${left}+${top}`, '+repage', '-alpha', 'off',
    '-fuzz', '12%', '-fill', '#FFFFFF', '-opaque', colour, '-fill', '#000000', '+opaque', '#FFFFFF',
    '-format', '%[fx:mean]', 'info:',
  ]);
  return Number(stdout);
}

export async function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// A fresh folder that stands in for the user's XDG data, cache and config dirs.
export async function makeProfileHome() {
  return mkdtemp(join(tmpdir(), 'quillmere-e2e-'));
}

export async function removeProfileHome(home) {
  await rm(home, { recursive: true, force: true, maxRetries: 5 });
}

export function xdgEnvironment(home) {
  return {
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
  };
}

function exited(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => child.once('exit', () => done()));
}

async function stopProcess(child) {
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  await exited(child);
}

// Parent and state of every process, from /proc.
async function processTable() {
  const table = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      // The command name may hold spaces and parentheses; the fields after it do not.
      const [state, parent] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const command = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      table.set(Number(name), { parent: Number(parent), state, command });
    } catch {
      // ended while we looked
    }
  }
  return table;
}

// The processes below `root`, from one look at /proc: the app and the web processes it started.
async function descendantProcesses(root) {
  const table = await processTable();
  const found = [];
  const queue = [root];
  while (queue.length) {
    const parent = queue.shift();
    for (const [pid, entry] of table) {
      if (entry.parent === parent) {
        found.push({ pid, ...entry });
        queue.push(pid);
      }
    }
  }
  return found;
}

async function descendants(root) {
  return (await descendantProcesses(root)).map(({ pid }) => pid);
}

async function allEnded(pids) {
  const table = await processTable();
  return pids.every((pid) => !table.has(pid) || table.get(pid).state === 'Z');
}

async function driverAnswers(port) {
  try {
    const response = await fetch(`http://127.0.0.1:${port}/status`);
    return response.ok;
  } catch {
    return false;
  }
}

// A D-Bus session bus of this test process's own, started on first use and
// stopped when the process ends. The app registers its one instance there, so
// the tests neither find nor disturb an app the user is running.
let sessionBus;
export async function privateSessionBus() {
  sessionBus ??= new Promise((done, fail) => {
    const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    process.once('exit', () => daemon.kill());
    let output = '';
    daemon.stdout.on('data', (chunk) => {
      output += chunk;
      if (!output.includes('\n')) return;
      // Once it listens, it no longer keeps the test process alive.
      daemon.unref();
      daemon.stdout.destroy();
      done(output.split('\n')[0]);
    });
    daemon.once('error', fail);
    daemon.once('exit', (code, signal) => fail(new Error(`dbus-daemon ended (${code ?? signal}) before it listened`)));
  });
  return sessionBus;
}

// The environment the app runs in: the profile home's XDG folders and the private session bus.
export async function appEnvironment(home) {
  return { ...process.env, ...xdgEnvironment(home), DBUS_SESSION_BUS_ADDRESS: await privateSessionBus() };
}

// Starts WebKitWebDriver and, through it, the app with the given profile home.
// Returns { driver, home, quit() }; quit() ends the session, waits until the
// app and its web processes have ended, and stops the driver. The home stays,
// so a later start can reuse it.
export async function startApp({ home, env = {} } = {}) {
  const port = await freePort();
  const webDriver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...(await appEnvironment(home)), ...env },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverLog = '';
  webDriver.stderr.on('data', (chunk) => {
    driverLog += chunk;
  });
  try {
    await waitFor(() => driverAnswers(port), { timeout: 10000, message: 'WebKitWebDriver to answer' });
    const driver = await new Builder()
      .disableEnvironmentOverrides()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: 'Quillmere',
        'webkitgtk:browserOptions': { binary: appPath(), args: [] },
      })
      .build();
    await waitFor(async () => (await driver.executeScript('return document.readyState')) === 'complete', {
      message: 'the page to load',
    });
    return {
      driver,
      home,
      // The live web processes (the page's renderers) of the app.
      async webProcesses() {
        return (await descendantProcesses(webDriver.pid))
          .filter(({ state, command }) => state !== 'Z' && command.startsWith('WebKitWebProces'))
          .map(({ pid }) => pid);
      },
      // The app's own process, as the driver started it.
      async appProcess() {
        return (await descendantProcesses(webDriver.pid)).find(({ command }) => command === 'quillmere')?.pid;
      },
      // What the driver and the app have written to standard error so far.
      log: () => driverLog,
      async quit() {
        try {
          const started = await descendants(webDriver.pid);
          await driver.quit();
          await waitFor(() => allEnded(started), { message: 'the app to end' });
        } finally {
          await stopProcess(webDriver);
        }
      },
      // Ends the app without the driver, for a session the driver no longer serves (its page crashed).
      async kill() {
        try {
          const started = await descendants(webDriver.pid);
          for (const pid of started) {
            try {
              process.kill(pid, 'SIGKILL');
            } catch {
              // already ended
            }
          }
          await waitFor(() => allEnded(started), { message: 'the app to end' });
        } finally {
          await stopProcess(webDriver);
        }
      },
    };
  } catch (error) {
    await stopProcess(webDriver);
    error.message += driverLog ? `\nWebKitWebDriver said:\n${driverLog}` : '';
    throw error;
  }
}

// Starts the stand-in service on its fixed port, the one the e2e build points at.
export async function startStandIn({ port = STAND_IN_PORT } = {}) {
  const child = spawn(standInPath(), [String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const ready = `listening on http://127.0.0.1:${port}`;
  let output = '';
  await new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes(ready)) done();
    });
    child.once('error', fail);
    child.once('exit', (code, signal) => fail(new Error(`stand-in ended (${code ?? signal}) before it listened`)));
  });
  child.stdout.resume();
  return {
    url: `http://127.0.0.1:${port}`,
    // The request targets it has answered so far.
    async requestsSeen() {
      return (await fetch(`http://127.0.0.1:${port}/__requests`)).json();
    },
    async stop() {
      await stopProcess(child);
    },
  };
}

// Waits for a drawing that native makes after reading every message the page
// has sent it so far, such as what was just typed: the page says once more that
// it is ready, which native answers with a drawing of its state.
export async function drawingAfterMessages(driver) {
  await driver.executeScript(`
    const bridge = window.quillmere;
    if (bridge.drawings === undefined) {
      const render = bridge.render;
      bridge.drawings = 0;
      bridge.render = (html) => {
        render(html);
        bridge.drawings += 1;
      };
    }
    bridge.drawingsBefore = bridge.drawings;
    const ready = JSON.stringify({ type: 'ready', storedRegion: null });
    window.dispatchEvent(new CustomEvent('quillmere:message', { detail: ready }));`);
  await waitFor(() => driver.executeScript('return window.quillmere.drawings > window.quillmere.drawingsBefore'), {
    message: "a drawing after the page's messages",
  });
}

// Lays `bodyHtml` out under the document's own stylesheet in a frame exactly
// `width` CSS pixels wide, so media queries see that width, and returns what
// `measure` gives: the source of a function body of (doc, win), run in the page.
// The frame's document does not scroll: a scrollbar, shown only when the
// content overflows the frame, would take its width from the layout while
// media queries still see the full width.
// The body goes into the driver's script itself: the page's policy allows no eval.
export function measureInFrame(driver, width, bodyHtml, measure) {
  return driver.executeAsyncScript(
    `const [width, bodyHtml, done] = arguments;
     const frame = document.createElement('iframe');
     frame.style.cssText = 'position:absolute;border:0;top:0;left:0;height:600px;width:' + width + 'px';
     frame.onload = () => {
       const doc = frame.contentDocument;
       const ready = () => {
         doc.documentElement.style.overflow = 'hidden';
         doc.body.innerHTML = bodyHtml;
         const result = ((doc, win) => { ${measure} })(doc, frame.contentWindow);
         frame.remove();
         done(JSON.parse(JSON.stringify(result)));
       };
       if (doc.styleSheets.length > 0) ready(); else doc.querySelector('link[rel=stylesheet]').onload = ready;
     };
     frame.src = '/index.html?frame';
     document.body.appendChild(frame);`,
    width,
    bodyHtml,
  );
}
