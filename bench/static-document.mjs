// Makes the reference's static document from the app's page build: the idle screen's markup
// already inside #root, the same stylesheet and fonts, no script. Addresses become relative so
// the same folder works from a custom scheme and from file://.
//
//   node static-document.mjs <page build folder> <idle markup file> <output folder>

import { copyFile, mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

const [pageDir, markupFile, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node static-document.mjs <page folder> <markup file> <output folder>');
  process.exit(2);
}

const markup = await readFile(markupFile, 'utf8');
let document = await readFile(join(pageDir, 'index.html'), 'utf8');
document = document
  .replace(/<script\b[^>]*>\s*<\/script>\s*/g, '')
  .replace(/<link rel="modulepreload"[^>]*>\s*/g, '')
  .replace(/(href|src)="\//g, '$1="')
  // file:// has no origin to share, so a crossorigin stylesheet would not load in Chromium.
  .replace(/ crossorigin(="[^"]*")?/g, '')
  .replace('<div id="root"></div>', () => `<div id="root">${markup}</div>`);
if (!document.includes(markup) || /<script/.test(document)) {
  console.error('static-document: the page build does not have the expected shape');
  process.exit(1);
}

await rm(outDir, { recursive: true, force: true });
await mkdir(join(outDir, 'assets'), { recursive: true });
await writeFile(join(outDir, 'index.html'), document);
for (const name of await readdir(join(pageDir, 'assets'))) {
  const from = join(pageDir, 'assets', name);
  const to = join(outDir, 'assets', name);
  if (name.endsWith('.css')) {
    // Fonts sit beside the stylesheet.
    await writeFile(to, (await readFile(from, 'utf8')).replaceAll('url(/assets/', 'url('));
  } else if (!name.endsWith('.js')) {
    await copyFile(from, to);
  }
}
for (const name of ['page-icon.svg']) await copyFile(join(pageDir, name), join(outDir, name));
