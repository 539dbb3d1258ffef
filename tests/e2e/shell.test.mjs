// The desktop shell end to end: the real app (automation build) under Xvfb,
// driven through WebKitWebDriver.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { By, Key } from 'selenium-webdriver';

import {
  PRIVATE_ORIGIN,
  appPath,
  drawingAfterMessages,
  makeProfileHome,
  privateSessionBus,
  quillmereWindows,
  removeProfileHome,
  screenPixel,
  startApp,
  waitFor,
  xdgEnvironment,
} from './harness.mjs';

const run = promisify(execFile);
const START_PAGE = `${PRIVATE_ORIGIN}/index.html`;

// A stand-in for the system's default browser, mail and phone programs: it
// writes each address it is given to a file in the profile home, after the
// environment it was started with.
async function installRecordingOpener(home) {
  const xdg = xdgEnvironment(home);
  const log = join(home, 'opened.txt');
  const recorder = join(home, 'record-address');
  await writeFile(
    recorder,
    [
      '#!/bin/sh',
      `cat /proc/$$/environ > '${home}/environment'`,
      `printf '%s\\n' "$1" >> '${log}'`,
      '',
    ].join('\n'),
  );
  await chmod(recorder, 0o755);
  await mkdir(join(xdg.XDG_DATA_HOME, 'applications'), { recursive: true });
  const schemes = ['http', 'https', 'mailto', 'tel', 'ftp'].map((s) => `x-scheme-handler/${s}`);
  await writeFile(
    join(xdg.XDG_DATA_HOME, 'applications', 'quillmere-e2e-opener.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Recording opener',
      `Exec=${recorder} %u`,
      `MimeType=${schemes.join(';')};`,
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  await mkdir(xdg.XDG_CONFIG_HOME, { recursive: true });
  await writeFile(
    join(xdg.XDG_CONFIG_HOME, 'mimeapps.list'),
    ['[Default Applications]', ...schemes.map((s) => `${s}=quillmere-e2e-opener.desktop`), ''].join('\n'),
  );
  return async () => {
    try {
      return (await readFile(log, 'utf8')).split('\n').filter(Boolean);
    } catch {
      return [];
    }
  };
}

// A server outside the private origin that counts what reaches it.
async function startRecordingServer() {
  const hits = [];
  const server = createServer((request, response) => {
    hits.push(request.url);
    response.end('<title>outside</title>outside');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}`, hits, close: () => server.close() };
}

async function pageUrl(driver) {
  return driver.executeScript('return location.href');
}

describe('the main window', () => {
  let home;
  let app;
  let openedAddresses;

  before(async () => {
    home = await makeProfileHome();
    openedAddresses = await installRecordingOpener(home);
    app = await startApp({ home });
  });

  after(async () => {
    await app?.quit();
    await removeProfileHome(home);
  });

  test('is one window titled Quillmere whatever the document title says, with the app icon', async () => {
    await app.driver.executeScript("document.title = 'Something else'");
    // Native has read the page's messages sent after the change, so it has seen the new title.
    await drawingAfterMessages(app.driver);
    const [window] = await waitFor(async () => {
      const found = await quillmereWindows();
      return found.length === 1 && found;
    }, { message: 'the window to carry its title' });
    assert.equal(await app.driver.getTitle(), 'Something else');

    const { stdout } = await run('xprop', ['-id', window.id, '_NET_WM_ICON', 'WM_WINDOW_ROLE']);
    for (const size of [16, 32, 48]) assert.match(stdout, new RegExp(`Icon \\(${size} x ${size}\\)`));
    assert.match(stdout, /WM_WINDOW_ROLE\(STRING\) = "main"/);
  });

  test('shows the page at 1100 x 800 and cannot be made smaller than 720 x 500', async () => {
    const { driver } = app;
    assert.equal(await pageUrl(driver), START_PAGE);
    assert.deepEqual(await driver.executeScript('return [innerWidth, innerHeight, devicePixelRatio]'), [1100, 800, 1]);

    await driver.manage().window().setRect({ width: 400, height: 300 });
    const smallest = await waitFor(async () => {
      const [width, height] = await driver.executeScript('return [innerWidth, innerHeight]');
      return width < 1100 && height < 800 && [width, height];
    }, { message: 'the window to shrink' });
    assert.deepEqual(smallest, [720, 500]);

    await driver.manage().window().setRect({ width: 1100, height: 800 });
    await waitFor(async () => (await driver.executeScript('return innerWidth')) === 1100, {
      message: 'the window to grow back',
    });
  });

  test('applies the stylesheet and loads the Barlow faces', async () => {
    const { driver } = app;
    const look = await driver.executeScript(`
      const root = getComputedStyle(document.documentElement);
      return { background: root.backgroundColor, font: getComputedStyle(document.body).fontFamily };`);
    assert.equal(look.background, 'rgb(7, 17, 26)');
    assert.match(look.font, /^"?Barlow"?,/);

    const fonts = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      document.fonts.load('16px Barlow', 'Quillmere').then(async () => {
        await document.fonts.ready;
        const loaded = [...document.fonts].filter((face) => face.status === 'loaded')
          .map((face) => face.family.replaceAll('"', ''));
        done({ check: document.fonts.check('16px Barlow'), loaded });
      }, (error) => done({ error: String(error) }));`);
    assert.equal(fonts.error, undefined);
    assert.equal(fonts.check, true);
    assert.ok(fonts.loaded.includes('Barlow'), `loaded faces: ${fonts.loaded}`);
  });

  test('loads every Latin face once the idle screen is up, and no face of another script', async () => {
    const coversLetterA = (range) =>
      range.split(',').some((part) => {
        const [from, to = from] = part.trim().replace(/^U\+/i, '').split('-');
        const low = parseInt(from.replaceAll('?', '0'), 16);
        const high = parseInt(to.replaceAll('?', 'F'), 16);
        return low <= 0x41 && 0x41 <= high;
      });
    const faces = await waitFor(
      async () => {
        const all = await app.driver.executeScript(
          `return [...document.fonts].map((face) => ({ name: face.family + ' ' + face.weight, range: face.unicodeRange, status: face.status }));`,
        );
        const latin = all.filter((face) => coversLetterA(face.range));
        return latin.every((face) => face.status === 'loaded') && all;
      },
      { message: 'every Latin face to load' },
    );
    const latin = faces.filter((face) => coversLetterA(face.range));
    assert.equal(latin.length, 7, `Latin faces: ${latin.map((face) => face.name)}`);
    const others = faces.filter((face) => !coversLetterA(face.range) && face.status !== 'unloaded');
    assert.deepEqual(others, [], 'faces of other scripts load only for a text that needs them');
  });

  test('answers every request of the private origin from the asset store', async () => {
    const { driver } = app;
    const answers = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const text = async (path) => (await fetch(path)).text();
        const css = document.querySelector('link[rel=stylesheet]').getAttribute('href');
        const script = document.querySelector('script[type=module]').getAttribute('src');
        const font = (await text(css)).match(/\\/assets\\/barlow-latin-400-normal-[^)"']+\\.woff2/)[0];
        const document_ = await text('/index.html');
        const paths = {
          root: '${PRIVATE_ORIGIN}', slash: '/', query: '/index.html?region=euw#top', folder: '/assets/',
          encodedSlash: '/ranks%2Fgold.png', capitals: '/RANKS/GOLD.PNG', missingEmblem: '/ranks/unranked.png',
          missingSvg: '/nothing-here.svg', note: '/ranks/README.md', font, css, script,
        };
        const result = {};
        for (const [name, path] of Object.entries(paths)) {
          const response = await fetch(path);
          const body = new Uint8Array(await response.arrayBuffer());
          result[name] = {
            status: response.status,
            type: response.headers.get('content-type'),
            allowOrigin: response.headers.get('access-control-allow-origin'),
            isDocument: new TextDecoder().decode(body) === document_,
            isPng: body[0] === 0x89 && String.fromCharCode(...body.slice(1, 4)) === 'PNG',
            isWoff2: String.fromCharCode(...body.slice(0, 4)) === 'wOF2',
          };
        }
        return result;
      })().then(done, (error) => done({ error: String(error) }));`);
    assert.equal(answers.error, undefined, answers.error);

    const expected = {
      root: { type: 'text/html', isDocument: true },
      slash: { type: 'text/html', isDocument: true },
      query: { type: 'text/html', isDocument: true },
      folder: { type: 'text/html', isDocument: true },
      encodedSlash: { type: 'image/png', isPng: true },
      capitals: { type: 'text/html', isDocument: true },
      missingEmblem: { type: 'text/html', isDocument: true },
      missingSvg: { type: 'image/svg+xml', isDocument: true },
      note: { type: 'text/html', isDocument: false },
      font: { type: 'application/font-woff', isWoff2: true },
      css: { type: 'text/css', isDocument: false },
      script: { type: 'text/javascript', isDocument: false },
    };
    for (const [name, want] of Object.entries(expected)) {
      const got = answers[name];
      assert.equal(got.status, 200, name);
      assert.equal(got.allowOrigin, PRIVATE_ORIGIN, name);
      for (const [key, value] of Object.entries(want)) assert.equal(got[key], value, `${name}.${key}`);
    }
  });

  test('hands outside links to the system and leaves every other click alone', async () => {
    const { driver } = app;
    await driver.executeScript(`
      document.body.insertAdjacentHTML('beforeend',
        '<p id="links"><a id="ftp" href="ftp://example.com/file" target="_blank">ftp</a> ' +
        '<a id="plain" href="https://example.com/plain">plain</a> ' +
        '<a id="handled" href="https://example.com/handled" target="_blank">handled</a> ' +
        '<a id="blank" href="https://example.com/blank" target="_blank">blank</a> ' +
        '<a id="ctrl" href="https://example.com/ctrl">ctrl</a> ' +
        '<a id="last" href="https://example.com/last" target="_blank">last</a></p>');
      document.getElementById('handled').addEventListener('click', (event) => event.preventDefault());`);

    // Not taken over: another protocol, a plain click, a click the page handled itself.
    await driver.findElement(By.id('ftp')).click();
    await driver.findElement(By.id('plain')).click();
    await driver.findElement(By.id('handled')).click();
    // Taken over: target _blank, and Ctrl on any link.
    await driver.findElement(By.id('blank')).click();
    await driver.actions().keyDown(Key.CONTROL).click(driver.findElement(By.id('ctrl'))).keyUp(Key.CONTROL).perform();
    // Every address handed over so far reaches the opener before this last one.
    await waitFor(async () => (await openedAddresses()).length >= 2, { message: 'the first two addresses' });
    await driver.findElement(By.id('last')).click();

    const opened = await waitFor(async () => {
      const addresses = await openedAddresses();
      return addresses.includes('https://example.com/last') && addresses;
    }, { message: 'the system opener to receive the last address' });
    assert.deepEqual(
      [...opened].sort(),
      ['https://example.com/blank', 'https://example.com/ctrl', 'https://example.com/last'],
    );
    assert.equal(await pageUrl(driver), START_PAGE);
  });

  test("starts the program it hands a link to with the user's environment, nothing of the app's", async () => {
    const { driver } = app;
    await driver.executeScript(`
      document.body.insertAdjacentHTML('beforeend', '<a id="environment" href="https://example.com/environment" target="_blank">environment</a>');`);
    await driver.findElement(By.id('environment')).click();
    await waitFor(async () => (await openedAddresses()).includes('https://example.com/environment'), {
      message: 'the system opener to receive the address',
    });
    const variables = async (file) =>
      new Set((await readFile(file, 'utf8')).split('\0').filter(Boolean));
    const users = await variables(`/proc/${await app.appProcess()}/environ`);
    const launched = await variables(join(home, 'environment'));
    // GIO names the program it launched for the program itself.
    const added = [...launched].filter((variable) => !users.has(variable) && !/^GIO_LAUNCHED_DESKTOP_FILE(_PID)?=/.test(variable));
    const dropped = [...users].filter((variable) => !launched.has(variable));
    assert.deepEqual({ added, dropped }, { added: [], dropped: [] });
  });

  test('refuses to navigate away from the private origin', async () => {
    const { driver } = app;
    const outside = await startRecordingServer();
    try {
      const attempts = {
        location: `location.href = '${outside.url}/navigated'`,
        windowOpen: `window.open('${outside.url}/opened', '_self')`,
        otherHost: `location.href = 'quillmere://elsewhere/'`,
      };
      for (const [name, attempt] of Object.entries(attempts)) {
        await driver.executeScript(attempt);
        // A frame's load inside the origin is decided after that navigation and,
        // unlike a navigation of the page, does not cancel it: once the frame has
        // loaded, an allowed navigation would be on its way, and the driver's
        // next command would wait for it.
        await driver.executeAsyncScript(`
          const done = arguments[0];
          const frame = document.createElement('iframe');
          frame.onload = () => { frame.remove(); done(); };
          frame.src = '/index.html?frame';
          document.body.append(frame);`);
        assert.equal(await pageUrl(driver), START_PAGE, name);
        assert.deepEqual(outside.hits, [], name);
      }
      await driver.executeScript(`location.href = '/index.html?after'`);
      await waitFor(async () => (await pageUrl(driver)) === `${START_PAGE}?after`, {
        message: 'the navigation inside the origin',
      });
    } finally {
      outside.close();
    }
  });

  test('keeps the page at 100 % through the zoom keys and Ctrl with the wheel', async () => {
    const { driver } = app;
    // A page taller than the window, a focused input, and a record of the keys and wheel turns it sees.
    // The field comes first: the idle screen fills the window, and the engine may reveal a focused
    // field at its next rendering update despite preventScroll, which scrolled a field placed below it.
    await driver.executeScript(`
      document.body.insertAdjacentHTML('afterbegin', '<input id="typed"><div style="height: 3000px"></div>');
      window.seen = [];
      addEventListener('keydown', (event) => window.seen.push((event.ctrlKey ? 'Ctrl+' : '') + event.key), true);
      addEventListener('wheel', (event) => window.seen.push((event.ctrlKey ? 'Ctrl+' : '') + 'wheel'), true);
      // Focus without scrolling to the field: the page must start at its top.
      document.getElementById('typed').focus({ preventScroll: true });
      scrollTo(0, 0);`);
    const page = () =>
      driver.executeScript(`
        return { width: innerWidth, scrolled: scrollY > 0, typed: document.getElementById('typed').value };`);
    assert.deepEqual(await page(), { width: 1100, scrolled: false, typed: '' });

    // Real key presses and wheel turns through the X server, as a user makes them.
    const [window] = await quillmereWindows();
    const pointer = ['mousemove', String(window.x + 500), String(window.y + 400)];
    await run('xdotool', [...pointer, 'key', 'ctrl+plus', 'ctrl+equal', 'ctrl+minus', 'ctrl+0', 'ctrl+KP_Add']);
    await run('xdotool', [...pointer, 'keydown', 'ctrl', 'click', '4', 'click', '5', 'keyup', 'ctrl']);
    // A plain key and a plain wheel turn after them: once the page has both,
    // it has had everything before them.
    await run('xdotool', [...pointer, 'key', 'z', 'click', '5']);
    await waitFor(async () => {
      const now = await page();
      return now.typed === 'z' && now.scrolled;
    }, { message: 'the plain key and wheel turn to reach the page' });

    assert.equal(await page().then((now) => now.width), 1100, 'the page is not zoomed');
    const zoomInputs = (await driver.executeScript('return window.seen')).filter((input) =>
      /^Ctrl\+(\+|=|-|0|wheel)$/.test(input),
    );
    assert.deepEqual(zoomInputs, [], 'the zoom keys and Ctrl with the wheel never reach the page');
  });
});

describe('the profile', () => {
  test('keeps local storage across a restart', async () => {
    const home = await makeProfileHome();
    try {
      const first = await startApp({ home });
      await first.driver.executeScript("localStorage.setItem('quillmere.e2e', 'kept across restarts')");
      await first.quit();

      const second = await startApp({ home });
      try {
        const value = await second.driver.executeScript("return localStorage.getItem('quillmere.e2e')");
        assert.equal(value, 'kept across restarts');
      } finally {
        await second.quit();
      }
    } finally {
      await removeProfileHome(home);
    }
  });
});

describe('the process', () => {
  // Starts the app directly, with no driver, and collects how it ends.
  // On the tests' own session bus, where no other instance runs.
  let bus;
  before(async () => {
    bus = await privateSessionBus();
  });
  function launch(env) {
    const child = spawn(appPath(), [], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus, ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const ended = new Promise((done) => child.once('exit', (code, signal) => done({ code, signal, output })));
    return { child, ended };
  }

  test('ends with status 0 and writes nothing when the window is closed', async () => {
    const home = await makeProfileHome();
    const { child, ended } = launch(xdgEnvironment(home));
    try {
      const [window] = await waitFor(async () => {
        const found = await quillmereWindows();
        return found.length === 1 && found;
      }, { message: 'the window to appear' });
      await waitFor(async () => (await screenPixel(window.x + 300, window.y + 20)) === '#07111A', {
        message: 'the header bar to be drawn',
      });
      await waitFor(async () => {
        // Where the window is now: on a busy machine it can still be taking its final size.
        const [current = window] = await quillmereWindows();
        // The header bar's close button sits at its right end. The pointer comes
        // from outside the window each time, so the button sees it enter.
        const button = [current.x + current.width - 30, current.y + 25];
        const outside = [current.x + current.width + 20, current.y + current.height + 20];
        await run('xdotool', ['mousemove', ...outside.map(String), 'mousemove', ...button.map(String), 'click', '1']);
        return child.exitCode !== null || child.signalCode !== null;
      }, { interval: 500, timeout: 30000, message: 'the close button to end the app' });
      const { code, signal, output } = await ended;
      assert.equal(signal, null);
      assert.equal(code, 0);
      assert.equal(output, '');
    } finally {
      child.kill();
      await removeProfileHome(home);
    }
  });

  test('draws a dark header bar and frame under a light desktop theme', async () => {
    const home = await makeProfileHome();
    const { child, ended } = launch({ ...xdgEnvironment(home), GTK_THEME: 'Adwaita:light' });
    try {
      const darkest = '#07111A'; // the page's deepest background
      let seen = {};
      const colours = await waitFor(async () => {
        // The window's geometry is read each time: on a busy machine it can still be taking its final size.
        const [window] = await quillmereWindows();
        if (!window) return false;
        const places = {
          headerBar: [window.x + Math.floor(window.width / 4), window.y + 20],
          leftFrame: [window.x + 2, window.y + Math.floor(window.height / 2)],
          bottomFrame: [window.x + Math.floor(window.width / 2), window.y + window.height - 3],
        };
        seen = {};
        for (const [name, [x, y]] of Object.entries(places)) seen[name] = await screenPixel(x, y);
        return Object.values(seen).every((colour) => colour === darkest) && seen;
      }, { timeout: 30000, message: 'the frame to be drawn dark' }).catch((error) => {
        throw new Error(`${error.message} (last seen: ${JSON.stringify(seen)})`);
      });
      assert.deepEqual(colours, { headerBar: darkest, leftFrame: darkest, bottomFrame: darkest });
    } finally {
      child.kill();
      await ended;
      await removeProfileHome(home);
    }
  });

  test('stops with "Failed to setup app" when the profile folder cannot be made', async () => {
    const home = await makeProfileHome();
    try {
      const blocker = join(home, 'not-a-folder');
      await writeFile(blocker, '');
      const { ended } = launch({ ...xdgEnvironment(home), XDG_DATA_HOME: blocker });
      const { code, output } = await ended;
      assert.notEqual(code, 0);
      assert.match(output, /^Failed to setup app: cannot create the profile folder .*not-a-folder/m);
    } finally {
      await removeProfileHome(home);
    }
  });
});
