// The installed app's window seen from outside, through the X server: the
// package's build has no automation, so its pixels are all a test can read.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

// At least the header bar's height; what lies below is the web view.
export const HEADER_BAR_HEIGHT = 60;

// The app's own visible window titled Quillmere, if it has one yet.
export async function appWindow(pid) {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^Quillmere$']);
    return stdout.split('\n').filter(Boolean)[0];
  } catch {
    return undefined; // xdotool fails when nothing matches
  }
}

// A digest of the window's pixels from `top` down, and how many colours they
// hold: one or two for an empty or blank view, many once text and controls are drawn.
export async function windowPixels(id, top = HEADER_BAR_HEIGHT) {
  const { stdout: geometry } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
  const value = (name) => Number(geometry.match(new RegExp(`^${name}=(\\d+)$`, 'm'))[1]);
  const crop = `${value('WIDTH')}x${value('HEIGHT') - top}+0+${top}`;
  const { stdout } = await run('import', ['-window', id, '-crop', crop, '+repage', '-format', '%# %k', 'info:']);
  const [digest, colours] = stdout.trim().split(' ');
  return { digest, colours: Number(colours) };
}
