// The first player's screen after launch used to pay the engine's first-time costs (the faces set
// up at their sizes, the style rules first matched, the layout code first run): about 8 of its
// 29 ms. A screen of the same kind, drawn by native for a made-up player, is laid out once here,
// out of sight, so the first real one finds them paid. All of it happens in one task: it is never
// painted, and no script, event or assistive technology meets it. Its images have no address, so
// nothing is fetched.
export function layOutOutOfSight(markup: string): void {
  const inert = document.implementation.createHTMLDocument('');
  const parsed = inert.createElement('div');
  parsed.innerHTML = markup;
  for (const img of parsed.querySelectorAll('img')) {
    img.removeAttribute('src');
    img.removeAttribute('srcset');
  }
  const box = document.createElement('div');
  box.setAttribute('aria-hidden', 'true');
  box.inert = true;
  box.style.cssText = 'position: absolute; inset: 0 0 auto 0; visibility: hidden; pointer-events: none';
  box.append(...Array.from(document.adoptNode(parsed).childNodes));
  document.body.append(box);
  box.getBoundingClientRect();
  box.remove();
}
