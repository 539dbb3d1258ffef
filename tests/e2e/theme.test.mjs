// The theme as the real engine computes it: the colour maps, element states,
// reduced motion and the width breakpoints of the sidebar and the header.
// Styles are read once transitions and animations have run.

import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { By } from 'selenium-webdriver';

import { appAtIdleForThisFile, measureInFrame, waitFor } from './harness.mjs';

const WIN = 'rgb(63, 208, 184)';
const LOSS = 'rgb(224, 106, 133)';
const FOAM = 'rgb(227, 236, 241)';
const LINE = 'rgb(31, 54, 71)';
const GLOW = 'rgba(63, 208, 184, 0.15) 0px 0px 0px 3px';
const NO_COLOUR = 'no colour';

const TIER_COLOURS = {
  iron: 'rgb(154, 142, 136)',
  bronze: 'rgb(194, 124, 74)',
  silver: 'rgb(180, 195, 205)',
  gold: 'rgb(232, 189, 85)',
  platinum: 'rgb(79, 202, 189)',
  emerald: 'rgb(47, 214, 133)',
  diamond: 'rgb(122, 164, 255)',
  master: 'rgb(192, 105, 245)',
  grandmaster: 'rgb(242, 84, 95)',
  challenger: 'rgb(159, 226, 255)',
  unranked: 'rgb(142, 164, 180)', // --mist
  wood: NO_COLOUR, // outside the map
};

const GRADE_COLOURS = {
  poor: 'rgb(125, 139, 150)',
  common: FOAM,
  uncommon: 'rgb(95, 212, 122)',
  rare: 'rgb(79, 163, 255)',
  epic: 'rgb(183, 124, 255)',
  legendary: 'rgb(255, 162, 61)',
};

const session = appAtIdleForThisFile({
  // GTK's own animation setting, read from the user's config folder, is what
  // the engine answers prefers-reduced-motion from.
  async prepareHome(home) {
    await mkdir(join(home, 'config', 'gtk-3.0'), { recursive: true });
    await writeFile(join(home, 'config', 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
  },
});
const { script, text, waitForText, search } = session;

// Computed styles of the live page, read in one pass once the elements have no
// transition or animation left that ever ends: the engine may draw an
// animation's frames late, so one that has run its time can still leave a stale
// style until it is gone. `wanted` maps names to a selector and the style
// properties to read of it.
function settledStyles(wanted) {
  return waitFor(
    () =>
      script(
        `const wanted = arguments[0];
         const elements = Object.values(wanted).map(([css]) => document.querySelector(css));
         const ending = (animation) => animation.effect.getComputedTiming().endTime !== Infinity;
         if (elements.some((el) => el === null || el.getAnimations().some(ending))) return null;
         const read = ([css, properties]) => {
           const style = getComputedStyle(document.querySelector(css));
           return Object.fromEntries(properties.map((p) => [p, style[p]]));
         };
         return Object.fromEntries(Object.entries(wanted).map(([name, entry]) => [name, read(entry)]));`,
        wanted,
      ),
    { message: `the styles of ${Object.keys(wanted).join(', ')} to settle` },
  );
}

describe('the theme', () => {
  test('colours each tier and each grade, for the element and what it holds', async () => {
    const probe = (attribute, property) => (value) =>
      `<span ${attribute}="${value}"><i style="color: var(${property}, rgb(1, 2, 3))"></i></span>`;
    const fixture = [
      ...Object.keys(TIER_COLOURS).map(probe('data-tier', '--tier')),
      ...Object.keys(GRADE_COLOURS).map(probe('data-quality', '--q')),
    ].join('');
    const colours = await measureInFrame(
      session.app.driver,
      1100,
      fixture,
      `const colour = (el) => win.getComputedStyle(el.firstElementChild).color;
       const read = (attribute) => Object.fromEntries([...doc.querySelectorAll('[' + attribute + ']')]
         .map((el) => [el.getAttribute(attribute), colour(el) === 'rgb(1, 2, 3)' ? '${NO_COLOUR}' : colour(el)]));
       return { tiers: read('data-tier'), grades: read('data-quality') };`,
    );
    assert.deepEqual(colours, { tiers: TIER_COLOURS, grades: GRADE_COLOURS });
  });

  test('draws an invalid Riot ID field with the loss border, and the focus glow while it has focus', async () => {
    await search('JustAName');
    await waitForText('#search-error', 'Enter a Riot ID as Name#TAG, for example Vorin#KR1.');
    const cases = [
      { focus: 'focused', look: { borderColor: LOSS, boxShadow: GLOW } },
      { focus: 'not focused', look: { borderColor: LOSS, boxShadow: 'none' } },
    ];
    for (const { focus, look } of cases) {
      if (focus === 'not focused') await script(`document.getElementById('riot-id').blur()`);
      assert.equal(await script(`return document.activeElement.id === 'riot-id'`), focus === 'focused', focus);
      const { field } = await settledStyles({ field: ['.search-field', ['borderColor', 'boxShadow']] });
      assert.deepEqual(field, look, focus);
    }
  });

  test('changes the sidebar at 1000 px and the header at 760 px, and not a pixel wider', async () => {
    await search('climber#KR1');
    await waitFor(() => script(`return document.querySelectorAll('.sidebar > .card').length === 3`), {
      message: 'the sidebar with its three cards',
    });
    const markup = await script(`return ['.hero', '.layout'].map((css) => document.querySelector(css).outerHTML).join('')`);
    // No scrollbar in the frame: the engine leaves a page's scrollbar out of the width its media queries see.
    const measure = `
      doc.documentElement.style.overflow = 'hidden';
      const style = (el) => win.getComputedStyle(el);
      const sidebar = doc.querySelector('.sidebar');
      const columns = () => {
        const tracks = style(sidebar).gridTemplateColumns.split(' ').map(parseFloat).filter((track) => track > 0);
        const box = sidebar.getBoundingClientRect();
        const cards = [...sidebar.children].map((card) => card.getBoundingClientRect());
        const spans = Math.abs(cards[0].left - box.left) < 0.5 &&
          Math.abs(Math.max(...cards.map((card) => card.right)) - box.right) < 0.5;
        return { count: tracks.length, equal: Math.max(...tracks) - Math.min(...tracks) < 0.5, spans };
      };
      const threeCards = columns();
      sidebar.lastElementChild.remove();
      const twoCards = columns();
      const hero = doc.querySelector('.hero');
      return {
        sidebar: { position: style(sidebar).position, top: style(sidebar).top, threeCards, twoCards },
        hero: {
          minHeight: style(hero).minHeight,
          padding: style(hero).padding,
          nameSize: Math.round(parseFloat(style(hero.querySelector('.player-name')).fontSize) * 100) / 100,
          main: style(hero.querySelector('.hero-main')).display,
        },
      };`;
    const wideHero = { minHeight: '210px', padding: '28px 32px', nameSize: 54.4 /* 3.4 rem */, main: 'inline' };
    const rows = [
      {
        width: 1001,
        sidebar: {
          position: 'sticky',
          top: '92px',
          threeCards: { count: 1, equal: true, spans: true },
          twoCards: { count: 1, equal: true, spans: true },
        },
      },
      {
        width: 1000,
        sidebar: {
          position: 'static',
          threeCards: { count: 3, equal: true, spans: true },
          twoCards: { count: 2, equal: true, spans: true },
        },
        hero: wideHero,
      },
      { width: 761, hero: wideHero },
      { width: 760, hero: { minHeight: '0px', padding: '22px 20px', nameSize: 38.4 /* 2.4 rem */, main: 'none' } },
    ];
    for (const { width, ...expected } of rows) {
      const page = `<div class="app"><main class="content">${markup}</main></div>`;
      const seen = await measureInFrame(session.app.driver, width, page, measure);
      for (const [part, look] of Object.entries(expected)) {
        const shown = Object.fromEntries(Object.keys(look).map((key) => [key, seen[part][key]]));
        assert.deepEqual(shown, look, `${part} at ${width} px`);
      }
    }
  });

  // Last: this job never ends, so the form stays busy.
  test('while loading under reduced motion: a still spinner, and a disabled Search button deaf to hover', async () => {
    assert.equal(await script(`return matchMedia('(prefers-reduced-motion: reduce)').matches`), true);
    await search('neverdone#EUW');
    await waitForText('p.status', 'Fetching matches from Riot. The first lookup takes a few seconds.');
    const button = await session.app.driver.findElement(By.css('button[type=submit]'));
    await session.app.driver.actions().move({ origin: button }).perform();
    await waitFor(() => script(`return arguments[0].matches(':hover:disabled')`, button), {
      message: 'the pointer over the disabled Search button',
    });
    const seen = await settledStyles({
      spinner: [
        '.spinner',
        ['animationName', 'transform', 'width', 'height', 'borderRadius', 'borderWidth', 'borderColor'],
      ],
      search: ['button[type=submit]', ['backgroundColor', 'borderColor', 'opacity', 'cursor']],
    });
    assert.deepEqual(seen, {
      spinner: {
        animationName: 'none',
        transform: 'none',
        width: '16px',
        height: '16px',
        borderRadius: '50%',
        borderWidth: '2px',
        borderColor: `${WIN} ${LINE} ${LINE}`,
      },
      search: { backgroundColor: FOAM, borderColor: FOAM, opacity: '0.55', cursor: 'default' },
    });
  });
});
