// Applies the changes native code computed between the drawing the page shows and the next one
// (ui/PagePatch.h has their form). Every node is found by its path before anything changes, and
// checked against what native code expects there; when one does not fit, nothing is changed and
// the caller asks for a whole drawing.

type Path = number[];
export type Change =
  | ['t', Path, string]
  | ['a', Path, string, string, string | null]
  | ['c', Path, string, number, (number | string)[]];

export interface ChangeHooks {
  // Before an attribute of the element changes.
  attributeChanging(element: Element, name: string, value: string | null): void;
  // After it changed: what the attribute alone does not carry over.
  attributeChanged(element: Element, name: string, value: string | null): void;
}

function nodeAt(root: Node, path: Path): Node | null {
  let node: Node | null = root;
  for (const index of path) {
    node = node?.childNodes[index] ?? null;
    if (!node) return null;
  }
  return node;
}

function fits(node: Node, change: Change): boolean {
  if (change[0] === 't') return node.nodeType === Node.TEXT_NODE;
  if (!(node instanceof Element) || node.localName !== change[2]) return false;
  return change[0] !== 'c' || node.childNodes.length === change[3];
}

// Each run of new children is parsed where it goes, in the live document with the parent as its
// context, as innerHTML would: a shape inside an SVG stays an SVG shape, and no node is moved in
// from another document afterwards.
function replaceChildren(parent: Element, entries: (number | string)[]): void {
  const before = Array.from(parent.childNodes);
  const kept = new Set(entries.filter((entry): entry is number => typeof entry === 'number'));
  before.forEach((node, index) => {
    if (!kept.has(index)) parent.removeChild(node);
  });
  // The kept nodes are in their order already: only new ones go in between, so no kept node is
  // moved (a move would restart its animations).
  const range = document.createRange();
  range.selectNodeContents(parent);
  let run = '';
  const insertRun = (next: ChildNode | null) => {
    if (run) parent.insertBefore(range.createContextualFragment(run), next);
    run = '';
  };
  for (const entry of entries) {
    if (typeof entry === 'number') insertRun(before[entry]);
    else run += entry;
  }
  insertRun(null);
}

// False, with nothing changed, when a change does not fit the document.
export function applyChanges(root: HTMLElement, changes: Change[], hooks: ChangeHooks): boolean {
  const targets: Node[] = [];
  for (const change of changes) {
    const node = nodeAt(root, change[1]);
    if (!node || !fits(node, change)) return false;
    targets.push(node);
  }
  changes.forEach((change, i) => {
    const node = targets[i];
    if (change[0] === 't') {
      (node as Text).data = change[2];
    } else if (change[0] === 'a') {
      const [, , , name, value] = change;
      const element = node as Element;
      hooks.attributeChanging(element, name, value);
      if (value === null) element.removeAttribute(name);
      else element.setAttribute(name, value);
      hooks.attributeChanged(element, name, value);
    }
  });
  // Children last: they are found by reference, so no path of another change moves under them.
  changes.forEach((change, i) => {
    if (change[0] === 'c') replaceChildren(targets[i] as Element, change[4]);
  });
  return true;
}
