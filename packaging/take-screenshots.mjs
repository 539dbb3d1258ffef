// Takes the software-centre screenshots of the window into packaging/screenshots/:
// the automation build against the stand-in service, under Xvfb. Run it as
//   cmake --build --preset e2e
//   flock /tmp/quillmere-e2e.lock xvfb-run -a -s "-screen 0 1400x1000x24" tools/node packaging/take-screenshots.mjs
// and publish the files under <homepage>/screenshots/ with the release.

import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { By, Key } from 'selenium-webdriver';

import { makeProfileHome, removeProfileHome, startApp, startStandIn, waitFor } from '../tests/e2e/harness.mjs';

const run = promisify(execFile);
const outDir = join(dirname(fileURLToPath(import.meta.url)), 'screenshots');
const RIOT_ID = 'Vorin#KR1';

// Waits until every image has loaded or failed and every animation has run
// its course (a finished one that holds its end state is still listed), so
// the picture shows the screen at rest.
async function settled(driver) {
  await waitFor(
    () =>
      driver.executeScript(
        `return [...document.images].every((image) => image.complete) &&
          document.getAnimations().every((animation) => animation.playState === 'finished')`,
      ),
    { timeout: 20000, message: 'the screen to settle' },
  );
}

// The window as the X server shows it, header bar included (the engine's own
// snapshot for the driver leaves out elements drawn with a filter, such as the
// tier emblems' glow), taken once two captures in a row agree: painting the
// window can lag behind the document.
async function capture(driver, name) {
  await driver.executeScript('document.activeElement?.blur()'); // no caret or focus ring
  await settled(driver);
  // Two frames: the page has then been painted at least once, which the
  // window's captures below cannot tell from a window that stays blank.
  await driver.executeAsyncScript(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(done));',
  );
  const { stdout: windows } = await run('xdotool', ['search', '--onlyvisible', '--name', '^Quillmere$']);
  const window = windows.trim().split('\n')[0];
  const grab = async () => (await run('import', ['-window', window, 'png:-'], { encoding: 'buffer', maxBuffer: 1 << 26 })).stdout;
  let previous = await grab();
  const picture = await waitFor(
    async () => {
      const current = await grab();
      const same = current.equals(previous);
      previous = current;
      return same && current;
    },
    { interval: 300, message: 'the window to stop changing' },
  );
  const file = join(outDir, name);
  await writeFile(file, picture);
  const { stdout } = await run('identify', ['-format', '%wx%h', file]);
  console.log(`${file}: ${stdout}`);
}

const service = await startStandIn();
const home = await makeProfileHome();
const app = await startApp({ home });
try {
  const { driver } = app;
  const input = await waitFor(() => driver.findElement(By.css('#riot-id')), { message: 'the search field' });
  await input.sendKeys(RIOT_ID);
  await capture(driver, 'search.png');

  await input.sendKeys(Key.ENTER);
  await waitFor(
    () => driver.executeScript("return document.querySelector('.player-name')?.textContent === arguments[0]", RIOT_ID),
    { timeout: 30000, message: 'the player to load' },
  );
  await capture(driver, 'player.png');
} finally {
  await app.quit();
  await removeProfileHome(home);
  await service.stop();
}
