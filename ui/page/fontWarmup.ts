// The idle screen uses few of the typefaces' faces, and the others stay off its critical path. Once
// it is on screen they are fetched and decoded, so the first player view does not pay for them:
// decoding them then cost that view about a quarter of its first layout.
import { IDLE_AFTER_FIRST_DRAWING_MS } from './idle';

const LETTER_A = 0x41;

// Whether a CSS unicode-range ("U+0-FF, U+131, U+4??") covers the code point.
function unicodeRangeCovers(unicodeRange: string, codePoint: number): boolean {
  return unicodeRange.split(',').some((part) => {
    const match = /^\s*U\+([0-9A-F?]{1,6})(?:-([0-9A-F]{1,6}))?\s*$/i.exec(part);
    if (!match) return false;
    const [, start, end] = match;
    const from = parseInt(start.replace(/\?/g, '0'), 16);
    const to = parseInt(end ?? start.replace(/\?/g, 'F'), 16);
    return from <= codePoint && codePoint <= to;
  });
}

// Loads the Latin faces not loaded yet; the other scripts' faces load if a text needs them.
function loadLatinFaces(): Promise<void> {
  const loads: Promise<unknown>[] = [];
  for (const face of document.fonts) {
    if (face.status === 'unloaded' && unicodeRangeCovers(face.unicodeRange, LETTER_A)) {
      loads.push(
        face.load().catch(() => {
          // A face that fails to load falls back as it would have on first use.
        }),
      );
    }
  }
  return Promise.all(loads).then(() => undefined);
}

// Resolves once the Latin faces have loaded (or failed to).
export function warmFontsAfterFirstDrawing(root: HTMLElement): Promise<void> {
  return new Promise((loaded) => {
    const loadSoon = () => setTimeout(() => void loadLatinFaces().then(loaded), IDLE_AFTER_FIRST_DRAWING_MS);
    // The shell may have drawn the first screen before this script ran.
    if (root.firstChild) {
      loadSoon();
      return;
    }
    const firstDrawing = new MutationObserver(() => {
      firstDrawing.disconnect();
      loadSoon();
    });
    firstDrawing.observe(root, { childList: true });
  });
}
