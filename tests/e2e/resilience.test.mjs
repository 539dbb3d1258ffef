// The app under faults and hostile input, end to end: a lost web process, the
// document's content security policy, and texts longer than a message may be.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { By, Key } from 'selenium-webdriver';

import { STAND_IN_PORT, makeProfileHome, pageActions, removeProfileHome, startApp, startStandIn, waitFor } from './harness.mjs';

const FORMAT_MESSAGE = 'Enter a Riot ID as Name#TAG, for example Vorin#KR1.';
const run = promisify(execFile);

let service;
before(async () => {
  service = await startStandIn();
});
after(async () => {
  await service?.stop();
});

// One app for the suites that keep it running; the lost web process gets its own.
let app;
let home;
async function startSharedApp() {
  home = await makeProfileHome();
  app = await startApp({ home });
  await waitFor(async () => (await text('#riot-id')) !== null, { message: 'the first drawing' });
}
async function quitSharedApp() {
  await app?.quit();
  await removeProfileHome(home);
  app = undefined;
}

const { script, text, waitForText, search } = pageActions(() => app.driver);
const valueOf = (css) => script('return document.querySelector(arguments[0])?.value ?? null', css);

// A server outside the private origin that counts what reaches it.
async function startRecordingServer() {
  const hits = [];
  const server = createServer((request, response) => {
    hits.push(request.url);
    response.end('outside');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}`, hits, close: () => server.close() };
}

// Collects the directives the page's policy refused from now on, in window.refused.
async function recordRefusals() {
  await script(`
    window.refused = [];
    document.addEventListener('securitypolicyviolation', (event) => window.refused.push(event.effectiveDirective));`);
}

async function refusalsInclude(directive) {
  return waitFor(async () => (await script('return window.refused')).includes(directive), {
    message: `the policy to refuse under ${directive}`,
  });
}

describe('the content security policy', () => {
  before(startSharedApp);
  test('comes with every answer of the private origin and lets the page show game images', async () => {
    const policy = await script(`return fetch('/index.html').then((r) => r.headers.get('content-security-policy'))`);
    assert.match(policy, /default-src 'none'/);
    assert.match(policy, new RegExp(`img-src 'self' http://127\\.0\\.0\\.1:${STAND_IN_PORT}(;|$)`));

    await search('instant#IMG');
    await waitForText('.player-name', 'instant#IMG');
    // Images of the CDN origin load, and inline custom properties apply.
    await waitFor(
      () => script(`return [...document.images].some((img) => img.src.startsWith('${service.url}/cdn/') && img.naturalWidth > 0)`),
      { message: 'a game image from the CDN origin to load' },
    );
    const splash = await script(
      `return getComputedStyle(document.querySelector('.hero-splash')).getPropertyValue('--splash').trim()`,
    );
    assert.match(splash, /^url\(/);
  });

  test('keeps a script added by a stray string from running', async () => {
    await recordRefusals();
    await script(`
      window.strayRan = false;
      const stray = '<script>window.strayRan = true<\\/script><img src="/no-image.png" alt="" onerror="window.strayRan = true">';
      document.body.append(document.createRange().createContextualFragment(stray));`);
    await refusalsInclude('script-src-elem');
    await refusalsInclude('script-src-attr');
    assert.equal(await script('return window.strayRan'), false);
  });

  test('refuses requests to any other origin', async () => {
    const outside = await startRecordingServer();
    try {
      await recordRefusals();
      const fetched = await app.driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        fetch('${outside.url}/fetched').then(() => 'answered', () => 'refused').then(done);`);
      await script(`new Image().src = '${outside.url}/image.png'`);
      await refusalsInclude('connect-src');
      await refusalsInclude('img-src');
      assert.equal(fetched, 'refused');
      assert.deepEqual(outside.hits, []);
    } finally {
      outside.close();
    }
  });
});

describe('the native channels', () => {
  test('are out of reach of the page and of any frame', async () => {
    const reachable = await script(`
      const frame = document.createElement('iframe');
      document.body.append(frame);
      const channels = (w) => [w.webkit?.messageHandlers?.quillmere, w.webkit?.messageHandlers?.opener];
      const found = [...channels(window), ...channels(frame.contentWindow)].filter((c) => c !== undefined).length;
      frame.remove();
      return found;`);
    assert.equal(reachable, 0);
  });
});

describe('a text longer than a message may carry', () => {
  test('is kept on the page and refused on submit, never silently dropped', async () => {
    await search('instant#LONG');
    await waitForText('.player-name', 'instant#LONG');
    assert.equal(await text('#search-error'), null);
    const long = `${'é'.repeat(1000)}#EUW`;
    await script(`
      document.activeElement?.blur();
      const input = document.getElementById('riot-id');
      input.value = arguments[0];
      input.dispatchEvent(new Event('input', { bubbles: true }));
      input.form.requestSubmit();`, long);
    await waitForText('#search-error', FORMAT_MESSAGE);
    // Native drew the message with only the head of the text; the page kept the whole.
    assert.equal(await valueOf('#riot-id'), long);
    assert.equal(await text('.player-name'), 'instant#LONG');
  });

  after(quitSharedApp);
});

// The whole screen as raw pixels.
async function screenPixels() {
  const { stdout } = await run('import', ['-window', 'root', '-depth', '8', 'rgb:-'], {
    encoding: 'buffer',
    maxBuffer: 64 * 1024 * 1024,
  });
  return stdout;
}

// Waits until the screen stays the same across ten looks in a row (the engine
// may pause painting for a moment), and gives that screen back.
async function settledScreen() {
  let last = await screenPixels();
  let same = 0;
  return waitFor(async () => {
    const now = await screenPixels();
    same = now.equals(last) ? same + 1 : 0;
    last = now;
    return same >= 10 && now;
  }, { message: 'the screen to settle', interval: 200, timeout: 30000 });
}

// Last: the driver drops its session when the page crashes, so this app is not driven afterwards.
describe('a lost web process', () => {
  test('brings the page back with everything that was on it', async () => {
    const lostHome = await makeProfileHome();
    const lostApp = await startApp({ home: lostHome });
    try {
      const { driver } = lostApp;
      const input = () => driver.findElement(By.css('#riot-id'));
      await waitFor(async () => (await driver.findElements(By.css('#riot-id'))).length === 1, {
        message: 'the first drawing',
      });
      await (await input()).sendKeys('instant#REC', Key.ENTER);
      await waitFor(async () => (await driver.findElement(By.css('.player-name')).getText()) === 'instant#REC', {
        message: 'the player',
      });
      await (await driver.findElement(By.css('#region option[value="kr"]'))).click();
      // A refused submit: native now holds this text and region, and shows its message.
      await (await input()).clear();
      await (await input()).sendKeys('Half typed', Key.ENTER);
      await waitFor(async () => (await driver.findElements(By.css('#search-error'))).length === 1, {
        message: 'the format message',
      });
      // Nothing focused or hovered, so the same state draws the same pixels.
      await driver.executeScript('document.activeElement?.blur()');
      await driver.actions().move({ x: 1, y: 1 }).perform();
      const before = await settledScreen();

      const lost = await lostApp.webProcesses();
      assert.ok(lost.length > 0, 'the app has a web process');
      const killedAt = Date.now();
      for (const pid of lost) process.kill(pid, 'SIGKILL');

      await waitFor(() => lostApp.log().includes('quillmere: the page\'s web process crashed; loading the page again'), {
        message: 'the app to say what happened',
      });
      await waitFor(async () => (await screenPixels()).equals(before), { message: 'the same view to come back' });
      console.log(`# the view came back ${Date.now() - killedAt} ms after its web process was killed`);
      const now = await lostApp.webProcesses();
      assert.ok(now.length > 0 && now.every((pid) => !lost.includes(pid)), 'a new web process draws the page');
    } finally {
      await lostApp.kill();
      await removeProfileHome(lostHome);
    }
  });
});
