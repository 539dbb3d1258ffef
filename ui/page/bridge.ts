// The page side of the native bridge: native renders all markup and owns all state; this script
// morphs #root to each pushed markup, keeps what a morph must not disturb, and forwards events.
import morphdom from 'morphdom';
// The names native code spells alike, written by the build from ui/PageContract.h. Native reads
// typed texts up to MAX_TEXT_BYTES UTF-8 bytes; a longer one is sent clipped and marked.
import {
  ACTION_ATTRIBUTE,
  CHANGE_MESSAGE,
  CLICK_MESSAGE,
  EMBLEM_ATTRIBUTE,
  EMBLEM_ERROR_MESSAGE,
  INPUT_MESSAGE,
  KEY_ATTRIBUTE,
  MAX_TEXT_BYTES,
  MESSAGE_EVENT,
  READY_MESSAGE,
  REGION_SELECT,
  REGION_STORAGE_KEY,
  RIOT_ID_INPUT,
  SEARCH_FORM_CLASS,
  SUBMIT_MESSAGE,
  TIER_ATTRIBUTE,
  VALUE_ATTRIBUTE,
} from 'generated/ui/PageContract';

import { type FocusReturn, watchFocusReturn } from './focusReturn';
import { IDLE_AFTER_FIRST_DRAWING_MS } from './idle';
import { layOutOutOfSight } from './layoutWarmup';
import { type Change, applyChanges } from './patch';

type PageMessage =
  | { type: typeof READY_MESSAGE; storedRegion: string | null }
  | { type: typeof INPUT_MESSAGE; id: string; value: string; clipped: boolean }
  | { type: typeof CHANGE_MESSAGE; id: string; value: string }
  | { type: typeof SUBMIT_MESSAGE; text: string; region: string; clipped: boolean }
  | { type: typeof CLICK_MESSAGE; action: string; value: string }
  | { type: typeof EMBLEM_ERROR_MESSAGE; queue: string; tier: string };

// A drawing from native code: whole markup, or the changes from the drawing numbered `base`.
type Drawing = { drawing: number; markup: string } | { drawing: number; base: number; changes: Change[] };

interface QuillmereApi {
  render(drawing: Drawing): void;
  store(key: string, value: unknown): void;
  // A screen to lay out once, out of sight, while the idle screen shows.
  layOutAhead(markup: string): void;
}

declare global {
  interface Window {
    quillmere?: QuillmereApi;
  }
}

// Native code relays this event of the top document to itself; a frame's, or one outside the app
// window (a plain browser), reaches nobody, and the page then stays inert.
function post(message: PageMessage): void {
  if (window.top !== window) return;
  window.dispatchEvent(new CustomEvent(MESSAGE_EVENT, { detail: JSON.stringify(message) }));
}

const utf8 = new TextEncoder();

// Lone surrogates would make the message unreadable JSON for native; they become U+FFFD.
function wellFormed(text: string): string {
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

// The text cut to the bound at a character boundary, and whether anything was cut.
function clipText(raw: string): { text: string; clipped: boolean } {
  const text = wellFormed(raw);
  if (utf8.encode(text).length <= MAX_TEXT_BYTES) return { text, clipped: false };
  let bytes = 0;
  let end = 0;
  for (const char of text) {
    bytes += utf8.encode(char).length;
    if (bytes > MAX_TEXT_BYTES) break;
    end += char.length;
  }
  return { text: text.slice(0, end), clipped: true };
}

function readStoredRegion(): string | null {
  try {
    return window.localStorage.getItem(REGION_STORAGE_KEY);
  } catch {
    return null;
  }
}

function storeValue(key: string, value: unknown): void {
  try {
    window.localStorage.setItem(String(key), String(value));
  } catch {
    // Storage may be full or disabled; the region is then simply not remembered.
  }
}

// A game image that failed to load stays hidden (keeping its box) across morphs, which would
// otherwise drop the inline style, for as long as it shows the address that failed. Only that
// element: a new one with the same address tries again. Emblems are excluded: native draws their
// fallback badge.
const brokenImages = new WeakMap<HTMLImageElement, string>();

function isEmblem(img: HTMLImageElement): boolean {
  return img.hasAttribute(EMBLEM_ATTRIBUTE);
}

function hideBrokenImages(root: HTMLElement): void {
  for (const img of root.querySelectorAll('img')) {
    if (!isEmblem(img) && brokenImages.get(img) === img.src) img.style.visibility = 'hidden';
  }
}

function nodeKey(node: Node): string | undefined {
  if (!(node instanceof Element)) return undefined;
  return node.getAttribute(KEY_ATTRIBUTE) ?? node.id;
}

type TextControl = HTMLInputElement | HTMLTextAreaElement;

function focusedTextControl(el: HTMLElement): TextControl | null {
  if (el !== document.activeElement) return null;
  return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement ? el : null;
}

interface Caret {
  start: number | null;
  end: number | null;
}

function readCaret(control: TextControl): Caret {
  try {
    return { start: control.selectionStart, end: control.selectionEnd };
  } catch {
    return { start: null, end: null }; // input types without a text selection
  }
}

// What the user typed that a drawing must not undo: in the field they are typing in, the text
// and the caret; in a field whose over-long text native holds only the head of, the whole text.
interface Typing {
  control: TextControl;
  value: string;
  caret: Caret | null;
}

// Read before a drawing gives `element` the value `drawn`; null when the drawn value may stand.
// The caret is read only when the drawn value differs: reading it makes the engine lay the page
// out first, and native mostly draws what was typed.
function typingToKeep(element: Element, drawn: string | null): Typing | null {
  const focused = element instanceof HTMLElement ? focusedTextControl(element) : null;
  if (focused) {
    return focused.value === drawn ? null : { control: focused, value: focused.value, caret: readCaret(focused) };
  }
  if (!(element instanceof HTMLInputElement)) return null;
  const sent = clipText(element.value);
  return sent.clipped && sent.text === drawn ? { control: element, value: element.value, caret: null } : null;
}

// After the drawing: what was typed back in its field, and where, if the drawing replaced it.
function putBack({ control, value, caret }: Typing): void {
  if (control.value === value) return;
  control.value = value;
  if (caret) restoreCaret(control, caret);
}

// A game image that keeps the address that failed stays hidden; one given a new address tries it.
function keepBrokenImageHidden(img: HTMLImageElement): void {
  if (isEmblem(img) || !brokenImages.has(img)) return;
  if (brokenImages.get(img) === img.src) {
    img.style.visibility = 'hidden';
  } else {
    brokenImages.delete(img);
    img.style.removeProperty('visibility');
  }
}

// What an attribute alone does not carry to an element the user may have changed.
function syncProperty(element: Element, name: string, value: string | null): void {
  if (element instanceof HTMLInputElement && name === 'value') {
    if (element.value !== (value ?? '')) element.value = value ?? '';
  } else if (element instanceof HTMLOptionElement && name === 'selected') {
    element.selected = value !== null;
  } else if (element instanceof HTMLImageElement) {
    keepBrokenImageHidden(element);
  }
}

interface Renderer {
  render(html: string): void;
  patch(changes: Change[]): boolean;
  // Once, at idle: readies what applying changes needs.
  warmUp(): void;
}

// A field, an image and a text, and changes of each kind to them.
const WARM_UP_MARKUP = '<div><input value=""><img alt=""><span>a</span></div>';
const WARM_UP_CHANGES: Change[] = [
  ['a', [0, 0], 'input', 'value', 'b'],
  ['a', [0, 1], 'img', 'alt', 'b'],
  ['t', [0, 2, 0], 'b'],
  ['c', [0], 'div', 3, [0, 1, '<p class="b"><span class="c"></span>b</p>']],
];

function createRenderer(root: HTMLElement, focusReturn: FocusReturn): Renderer {
  // Markup is parsed in a document without a browsing context, so its images do not start
  // loading until morphdom moves them into the live page.
  const inert = document.implementation.createHTMLDocument('');
  const kept = new Map<Element, Typing>();

  const render = (html: string) => {
    const next = inert.createElement('div');
    next.innerHTML = html;
    morphdom(root, next, {
      childrenOnly: true,
      getNodeKey: nodeKey,
      onBeforeElUpdated(fromEl, toEl) {
        const typing = typingToKeep(fromEl, toEl.getAttribute('value'));
        if (typing) {
          // The morph copies the value over after this: it must copy the typed one.
          (toEl as TextControl).value = typing.value;
          kept.set(fromEl, typing);
          return true;
        }
        // An unchanged subtree needs no walk: the engine compares it far faster than the morph,
        // and an Update leaves most of the page as it was.
        return !fromEl.isEqualNode(toEl);
      },
      onElUpdated(el) {
        const typing = kept.get(el);
        if (!typing) return;
        kept.delete(el);
        putBack(typing);
      },
    });
    kept.clear();
    hideBrokenImages(root);
    focusReturn.restore();
  };

  // The changes applied under `target`, what was typed kept.
  const applyKeepingTyping = (target: HTMLElement, changes: Change[]) => {
    const attributeChanging = (element: Element, name: string, value: string | null) => {
      if (name !== 'value' || kept.has(element)) return;
      const typing = typingToKeep(element, value);
      if (typing) kept.set(element, typing);
    };
    const attributeChanged = (element: Element, name: string, value: string | null) => {
      if (!(name === 'value' && kept.has(element))) syncProperty(element, name, value);
    };
    if (!applyChanges(target, changes, { attributeChanging, attributeChanged })) return false;
    for (const typing of kept.values()) putBack(typing);
    kept.clear();
    return true;
  };

  const patch = (changes: Change[]) => {
    if (!applyKeepingTyping(root, changes)) return false;
    focusReturn.restore();
    return true;
  };

  // The engine compiles this code when it first runs: left to the first drawing of changes (the
  // "Searching…" of the first search), that took about half of its time in the page. It runs once
  // at idle instead, on a few nodes of its own outside the document.
  const warmUp = () => {
    const scratch = document.createElement('div');
    scratch.innerHTML = WARM_UP_MARKUP;
    applyKeepingTyping(scratch, WARM_UP_CHANGES);
  };

  return { render, patch, warmUp };
}

function restoreCaret(control: TextControl, caret: Caret): void {
  if (caret.start === null || caret.end === null) return;
  try {
    control.setSelectionRange(caret.start, caret.end);
  } catch {
    // not a text-selectable input
  }
}

function listen(root: HTMLElement): void {
  root.addEventListener('input', (event) => {
    const target = event.target;
    if (target instanceof HTMLInputElement && target.id) {
      const { text, clipped } = clipText(target.value);
      post({ type: INPUT_MESSAGE, id: target.id, value: text, clipped });
    }
  });

  root.addEventListener('change', (event) => {
    const target = event.target;
    if (target instanceof HTMLSelectElement && target.id) {
      post({ type: CHANGE_MESSAGE, id: target.id, value: target.value });
    }
  });

  root.addEventListener('submit', (event) => {
    event.preventDefault(); // the document never navigates
    const form = event.target;
    if (!(form instanceof HTMLFormElement) || !form.classList.contains(SEARCH_FORM_CLASS)) return;
    const input = document.getElementById(RIOT_ID_INPUT);
    const select = document.getElementById(REGION_SELECT);
    const { text, clipped } = clipText(input instanceof HTMLInputElement ? input.value : '');
    const region = select instanceof HTMLSelectElement ? select.value : '';
    post({ type: SUBMIT_MESSAGE, text, region, clipped });
  });

  root.addEventListener('click', (event) => {
    const target = event.target;
    if (!(target instanceof Element)) return;
    const actor = target.closest(`[${ACTION_ATTRIBUTE}]`);
    if (!actor || actor.hasAttribute('disabled') || actor.matches(':disabled')) return;
    // The value names what the action is for (a match, a player); native checks it is one it drew.
    post({
      type: CLICK_MESSAGE,
      action: actor.getAttribute(ACTION_ATTRIBUTE) ?? '',
      value: actor.getAttribute(VALUE_ATTRIBUTE) ?? '',
    });
  });

  // Load errors do not bubble, so they are caught on the way down.
  root.addEventListener(
    'error',
    (event) => {
      const img = event.target;
      if (!(img instanceof HTMLImageElement)) return;
      if (isEmblem(img)) {
        // The block names its queue on the emblem and its tier on itself; native checks both.
        const tier = img.closest(`[${TIER_ATTRIBUTE}]`)?.getAttribute(TIER_ATTRIBUTE) ?? '';
        post({ type: EMBLEM_ERROR_MESSAGE, queue: img.getAttribute(EMBLEM_ATTRIBUTE) ?? '', tier });
      } else {
        brokenImages.set(img, img.src);
        img.style.visibility = 'hidden';
      }
    },
    true,
  );
}

// Each drawing is numbered. Changes apply only to the drawing they were computed from; when the
// page cannot apply them it asks again as a newly mounted page does, and gets a whole drawing.
// `facesLoaded`: the faces a player's screen uses, which a warm-up must find loaded.
export function mountBridge(root: HTMLElement, facesLoaded: Promise<void>): void {
  const renderer = createRenderer(root, watchFocusReturn(root));
  let shown: number | null = null;
  let askedAgain = false;
  const ready = () => post({ type: READY_MESSAGE, storedRegion: readStoredRegion() });

  const render = (next: Drawing) => {
    if ('markup' in next) {
      renderer.render(next.markup);
      shown = next.drawing;
      askedAgain = false;
    } else if (shown === next.base && renderer.patch(next.changes)) {
      shown = next.drawing;
    } else {
      shown = null;
      if (!askedAgain) {
        askedAgain = true;
        ready();
      }
    }
  };

  // Only while the page still shows the drawing it had: once a search has drawn, it is late.
  const layOutAhead = (markup: string) => {
    const had = shown;
    void facesLoaded.then(() => {
      if (had !== null && shown === had) layOutOutOfSight(markup);
    });
  };

  window.quillmere = { render, store: storeValue, layOutAhead };
  listen(root);
  ready();
  setTimeout(renderer.warmUp, IDLE_AFTER_FIRST_DRAWING_MS);
}
