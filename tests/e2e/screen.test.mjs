// What the X screen shows against what the page holds: after each search the window must paint
// the drawing the page was given, not keep an earlier frame on the screen.

import { test } from 'node:test';

import { appAtIdleForThisFile, screenBoxOf, screenShareOfColour, waitFor } from './harness.mjs';

const session = appAtIdleForThisFile();

// Two screens, each with a text of its own colour in a place of its own: each search's screen
// must show its text and no longer the other's, so a window stuck on an earlier frame fails.
const screens = [
  { search: 'instant#EUW', mark: '.player-tag' },
  { search: 'notfound#EUW', mark: '.status-error' },
];

test("the screen shows each search's drawing, several searches in a row", async () => {
  let earlier = null; // the last screen's text, where the screen showed it
  for (let round = 1; round <= 3; round += 1) {
    for (const { search, mark } of screens) {
      await session.search(search);
      await waitFor(() => session.script('return document.querySelector(arguments[0]) !== null', mark), {
        message: `the page to hold ${search}'s screen`,
      });
      let seen = {};
      const shown = await waitFor(
        async () => {
          const box = await screenBoxOf(session.app.driver, mark);
          seen = { [mark]: box && (await screenShareOfColour(box)) };
          if (earlier) seen.earlier = await screenShareOfColour(earlier);
          return box && seen[mark] > 0.05 && (!earlier || seen.earlier < 0.01) && box;
        },
        // Painting follows the page within a few frames; a window still showing an earlier frame
        // this long after the page holds the drawing has stopped painting.
        { timeout: 1500, message: `round ${round}: the screen to show ${search}'s drawing` },
      ).catch((error) => {
        throw new Error(`${error.message} (last seen: ${JSON.stringify(seen)})`);
      });
      earlier = shown;
    }
  }
});
