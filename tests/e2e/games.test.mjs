// Opening a game of the match history and paging to older games, end to end:
// the real app against the stand-in service.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { By, Key } from 'selenium-webdriver';

import { appAtIdleForThisFile, waitFor } from './harness.mjs';

const session = appAtIdleForThisFile();
const { script, text, waitForText, search } = session;

const rowCount = () => script(`return document.querySelectorAll('.matches > .match').length`);

// Searches a player and waits until its name and `rows` match rows are shown.
async function showPlayer(riotId, rows = 20) {
  await search(riotId);
  await waitFor(async () => (await text('.player-name')) === riotId && (await rowCount()) === rows, {
    timeout: 20000,
    message: `${riotId} with ${rows} rows`,
  });
}

// Clicks a row where a user would, on its result cell, and waits for its teams.
async function openRow(index) {
  const cell = await session.app.driver.findElement(By.css(`.matches > .match:nth-child(${index + 1}) .match-result`));
  await script(`arguments[0].scrollIntoView({ block: 'center' })`, cell);
  await session.app.driver.actions().move({ origin: cell }).click().perform();
}

const openRowState = (index) =>
  script(
    `const row = document.querySelectorAll('.matches > .match')[arguments[0]];
     const tables = [...row.querySelectorAll('.match-detail table')];
     return {
       expanded: row.querySelector('.match-toggle').getAttribute('aria-expanded'),
       controls: row.querySelector('.match-toggle').getAttribute('aria-controls'),
       detail: row.querySelector('.match-detail')?.id ?? null,
       tables: tables.map((t) => t.className),
       players: row.querySelectorAll('.team-player').length,
       self: [...row.querySelectorAll('.team-player-self .team-name')].map((n) => n.textContent),
       lookUps: row.querySelectorAll('.team-lookup').length,
     };`,
    index,
  );

describe('a game of the match history', () => {
  test('opens in place with its ten players, the winners first, and closes again', async () => {
    await showPlayer('instant#GAME');
    await script(`for (const el of document.querySelectorAll('.match')) el.keptMark = true;`);
    await openRow(2);
    await waitFor(async () => (await openRowState(2)).players === 10, { message: 'ten players in the third row' });
    const open = await openRowState(2);
    assert.equal(open.expanded, 'true');
    assert.equal(open.controls, open.detail);
    assert.deepEqual(open.tables, ['team team-win', 'team team-loss']);
    assert.deepEqual(open.self, ['instant#GAME (this player)']);
    assert.equal(open.lookUps, 9);
    assert.equal(
      await script(`return [...document.querySelectorAll('.match')].every((el) => el.keptMark)`),
      true,
      'no row was redrawn afresh',
    );
    assert.equal(await script(`return document.querySelectorAll('.match-detail').length`), 1);

    await openRow(2);
    await waitFor(async () => (await openRowState(2)).detail === null, { message: 'the row to close' });
    assert.equal((await openRowState(2)).expanded, 'false');
  });

  test("a teammate's Riot ID looks them up in the same region", async () => {
    await showPlayer('instant#MATE');
    await openRow(0);
    await waitFor(async () => (await openRowState(0)).players === 10, { message: 'the teams' });
    const button = await session.app.driver.findElement(By.css('.match-detail .team-lookup'));
    const riotId = await button.getText();
    await button.click();
    await waitForText('.player-name', riotId, 20000);
    const [name, tag] = riotId.split('#');
    assert.ok((await session.service.requestsSeen()).includes(`/v1/players/euw1/${encodeURIComponent(name)}/${tag}`));
    assert.equal(await script(`return document.getElementById('riot-id').value`), riotId);
  });

  test('a failed detail stays inside its row', async () => {
    await showPlayer('nodetail#EUW');
    await openRow(1);
    await waitForText('.match-detail .status-error', 'The service cannot reach its database. Try again in a moment.');
    assert.equal(await rowCount(), 20);
    assert.equal(await text('.player-name'), 'nodetail#EUW');
  });

  test('hostile names in the teams stay text', async () => {
    const hostile = '<b>x</b>&"#EVIL';
    await showPlayer(hostile);
    await openRow(0);
    await waitFor(async () => (await openRowState(0)).players === 10, { message: 'the teams' });
    const found = await script(`
      const detail = document.querySelector('.match-detail');
      return {
        injected: detail.querySelectorAll('b, i, script, img[src="x"], td > td').length,
        names: [...detail.querySelectorAll('.team-name')].map((n) => n.textContent).join(' | '),
      };`);
    assert.equal(found.injected, 0);
    assert.ok(found.names.includes('<img src=x>'), found.names);
    assert.ok(found.names.includes('<b>x</b>&"#EVIL'), found.names);
  });
});

describe('older games', () => {
  test('"Show more" appends twenty older rows at a time until there are no more, and an update keeps them', async () => {
    await showPlayer('instant#MORE');
    const ids = () => script(`return [...document.querySelectorAll('.matches > .match')].map((el) => el.dataset.key)`);
    const first = await ids();
    await session.app.driver.findElement(By.css('.match-more')).click();
    await waitFor(async () => (await rowCount()) === 40, { message: 'forty rows' });
    await session.app.driver.findElement(By.css('.match-more')).click();
    await waitFor(async () => (await rowCount()) === 50, { message: 'all fifty rows' });
    const all = await ids();
    assert.deepEqual(all.slice(0, 20), first);
    assert.equal(new Set(all).size, 50, 'no row twice');
    assert.equal(await script(`return document.querySelector('.match-more')`), null, 'no more to show');
    assert.equal(await script(`return document.querySelectorAll('.form-bar').length`), 20, 'the form is the last 20');

    await script('window.scrollTo(0, 0)'); // the Update button, out from under the top bar
    await session.app.driver.findElement(By.css('.profile-refresh')).click();
    await waitFor(async () => (await rowCount()) === 51, { timeout: 20000, message: 'the new game on top' });
    assert.deepEqual((await ids()).slice(1), all);
    assert.equal(await script(`return document.querySelectorAll('.form-bar').length`), 20);
  });

  test('the open-a-game and look-up-a-teammate flow works by keyboard alone', async () => {
    await showPlayer('instant#KEYB');
    await script(`document.activeElement?.blur(); document.getElementById('riot-id').focus()`);
    const press = (...keys) => session.app.driver.actions().sendKeys(...keys).perform();
    const focused = () => script(`return document.activeElement.className`);
    const tabTo = async (className) => {
      for (let i = 0; i < 30 && (await focused()) !== className; i += 1) await press(Key.TAB);
      assert.equal(await focused(), className);
    };
    await tabTo('match-toggle');
    assert.equal(await script(`return document.activeElement.matches(':focus-visible')`), true);
    await press(Key.ENTER);
    await waitFor(async () => (await openRowState(0)).players === 10, { message: 'the first row open' });
    await press(Key.SPACE); // Space closes it again
    await waitFor(async () => (await openRowState(0)).detail === null, { message: 'the row closed' });
    await press(Key.SPACE);
    await waitFor(async () => (await openRowState(0)).players === 10, { message: 'the row open again' });

    await tabTo('team-lookup');
    const riotId = await script(`return document.activeElement.textContent`);
    await press(Key.ENTER);
    await waitForText('.player-name', riotId, 20000);
  });
});
