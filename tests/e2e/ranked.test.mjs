// The ranked card end to end: the real app against the stand-in service's ranked demo players.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { By } from 'selenium-webdriver';

import { makeProfileHome, pageActions, removeProfileHome, startApp, startStandIn, waitFor } from './harness.mjs';

let service;
before(async () => {
  service = await startStandIn();
});
after(async () => {
  await service?.stop();
});

describe('the ranked card', () => {
  let home;
  let app;
  const { script, text, search } = pageActions(() => app.driver);

  async function show(riotId) {
    await search(riotId);
    await waitFor(async () => (await text('.player-name')) === riotId, { message: `${riotId} to be shown` });
  }

  before(async () => {
    home = await makeProfileHome();
    app = await startApp({ home });
    await waitFor(async () => (await text('.empty-title')) === 'Find a player', { message: 'the idle screen' });
  });
  after(async () => {
    await app?.quit();
    await removeProfileHome(home);
  });

  test('stands first in the sidebar with Solo/Duo, its graph, then Flex', async () => {
    await show('twopoints#KR1');
    const card = await script(`
      const card = document.querySelector('aside.sidebar').firstElementChild;
      const blocks = [...card.querySelectorAll('.rank-block')];
      return {
        label: card.getAttribute('aria-label'),
        blocks: blocks.map((b) => [b.dataset.tier, b.querySelector('.rank-queue').textContent,
                                   b.querySelector('.rank-tier').textContent]),
        change: [...card.querySelectorAll('.lp-graph-caption span')].map((s) => [s.textContent, s.className]),
        stopColor: getComputedStyle(card.querySelector('.lp-graph stop')).stopColor,
        lineColor: getComputedStyle(card.querySelector('.lp-graph polyline')).stroke,
        dots: card.querySelectorAll('.lp-dot').length,
      };`);
    assert.deepEqual(card, {
      label: 'Ranked',
      blocks: [
        ['gold', 'Solo/Duo', 'Gold I'],
        ['unranked', 'Flex', 'Unranked'],
      ],
      change: [
        ['LP history', ''],
        ['\u221230 LP', 'rate-bad'],
      ],
      stopColor: 'rgb(232, 189, 85)', // the area and the line take the tier colour from the stylesheet
      lineColor: 'rgb(232, 189, 85)',
      dots: 2,
    });
  });

  test('fills the LP bar to 75 % for 75 LP', async () => {
    await show('nohistory#KR1');
    const widths = await script(`
      const bar = document.querySelector('.lp-bar');
      return [bar.getBoundingClientRect().width, bar.firstElementChild.getBoundingClientRect().width];`);
    assert.ok(widths[0] > 0, `the bar has a width: ${widths}`);
    assert.ok(Math.abs(widths[1] - widths[0] * 0.75) < 0.5, `75 % of the bar: ${widths}`);
    assert.equal(await text('.rank-detail'), '75 LP 45W 40L, 53%');
    assert.equal(await text('.lp-graph-empty'), 'LP history builds up as Quillmere follows this player. Check back after a few games.');
  });

  test('shows the lettered badge for an emblem that fails, and keeps it across an update', async () => {
    await show('wood#KR1');
    const badge = () =>
      script(`const b = document.querySelector('[data-tier] .rank-emblem-fallback');
              return b && [b.closest('.rank-block').querySelector('.rank-queue').textContent, b.textContent,
                           b.getAttribute('aria-label'), b.getBoundingClientRect().width];`);
    assert.deepEqual(await waitFor(badge, { message: 'the badge' }), ['Solo/Duo', 'W', 'Wood emblem', 56]);
    // The Flex block's emblem exists and loads.
    await waitFor(() => script(`return document.querySelector('img[data-emblem="flex"]')?.naturalWidth > 0`), {
      message: 'the Flex emblem to load',
    });

    await (await app.driver.findElement(By.css('.profile-refresh'))).click();
    await waitFor(async () => (await text('.rank-block .rank-tier')) === 'Diamond I', {
      timeout: 20000,
      message: 'the update to move the standing',
    });
    // The Diamond emblem would load, but the block keeps its badge, now with the new letter.
    assert.deepEqual(await badge(), ['Solo/Duo', 'D', 'Diamond emblem', 56]);
    assert.equal(await script(`return document.querySelector('img[data-emblem="solo"]')`), null);
  });
});
