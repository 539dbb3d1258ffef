// The installed app starts like any desktop app: run under Xvfb, as its menu
// entry would run it, against the stand-in service it was built for. It is the
// release build, without automation, so it is watched from outside: its X
// window, the pixels in it, and the requests the stand-in service answers.
// QUILLMERE_DESKTOP_ENTRY names the installed menu entry, QUILLMERE_APP the
// installed executable it must start, QUILLMERE_SYSTEM_PATH the PATH it is found
// on (the package's extracted tree may come first), QUILLMERE_STANDIN the service.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { readFile, realpath } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import { appWindow, windowPixels } from './app-window.mjs';
import { makeProfileHome, removeProfileHome, startStandIn, waitFor, xdgEnvironment } from '../e2e/harness.mjs';

const run = promisify(execFile);
const appPath = process.env.QUILLMERE_APP;
const desktopEntryPath = process.env.QUILLMERE_DESKTOP_ENTRY;
// The PATH a menu would start it with: the system's, or the extracted package's bin folder first.
const SYSTEM_PATH = process.env.QUILLMERE_SYSTEM_PATH ?? '/usr/bin:/bin';

let home;
let standIn;
let entry;
let app;

// The keys of a desktop entry's [Desktop Entry] group.
async function readDesktopEntry(path) {
  const text = await readFile(path, 'utf8');
  const group = text.split(/^\[/m).find((section) => section.startsWith('Desktop Entry]'));
  return Object.fromEntries(
    group
      .split('\n')
      .map((line) => line.match(/^([A-Za-z0-9-]+)=(.*)$/))
      .filter(Boolean)
      .map(([, key, value]) => [key, value]),
  );
}

// The app runs in a process group of its own so that stopping it stops its
// web processes too.
function startFromEntry() {
  const [command, ...args] = entry.Exec.split(' ').filter((word) => !/^%[fFuUick]$/.test(word));
  const child = spawn(command, args, {
    env: { ...process.env, ...xdgEnvironment(home), PATH: SYSTEM_PATH },
    stdio: ['ignore', 'inherit', 'inherit'],
    detached: true,
  });
  const exited = new Promise((done) => child.once('exit', done));
  return {
    pid: child.pid,
    running: () => child.exitCode === null && child.signalCode === null,
    async stop() {
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {
        return; // the group has already gone
      }
      await exited;
      await waitFor(() => !groupAlive(child.pid), { message: 'the web processes to end' });
    },
  };
}

function groupAlive(group) {
  try {
    process.kill(-group, 0);
    return true;
  } catch {
    return false;
  }
}

before(async () => {
  assert.ok(appPath && desktopEntryPath, 'QUILLMERE_APP and QUILLMERE_DESKTOP_ENTRY must be set');
  entry = await readDesktopEntry(desktopEntryPath);
  home = await makeProfileHome();
  standIn = await startStandIn();
  app = startFromEntry();
});

after(async () => {
  await app?.stop();
  await standIn?.stop();
  if (home) await removeProfileHome(home);
});

test("the menu entry's command starts the installed executable", async () => {
  assert.equal(await realpath(`/proc/${app.pid}/exe`), await realpath(appPath));
});

test('opens its window and draws the idle screen, which asks the configured CDN for the data version', async () => {
  const id = await waitFor(() => appWindow(app.pid), { timeout: 60000, message: 'the Quillmere window' });
  assert.ok(app.running(), 'the app is still running');

  // The idle screen asks for the static-data version as soon as it is shown,
  // so the request proves the page is up and the built-in origin is the stand-in's.
  await waitFor(async () => (await standIn.requestsSeen()).includes('/api/versions.json'), {
    timeout: 60000,
    message: 'the version request from the idle screen',
  });
  await waitFor(async () => (await windowPixels(id)).colours > 100, {
    timeout: 30000,
    message: 'the web view to draw the idle screen',
  });
  assert.ok(app.running(), 'the app is still running');
});

test("the window's class is the one the menu entry names, so docks match the two", async () => {
  const id = await waitFor(() => appWindow(app.pid), { timeout: 60000, message: 'the Quillmere window' });
  const { stdout } = await run('xprop', ['-id', id, 'WM_CLASS']);
  const [instance, windowClass] = [...stdout.matchAll(/"([^"]*)"/g)].map((match) => match[1]);
  assert.ok(entry.StartupWMClass, 'the entry names the window class');
  assert.ok([instance, windowClass].includes(entry.StartupWMClass), `WM_CLASS is ${stdout.trim()}`);
});
