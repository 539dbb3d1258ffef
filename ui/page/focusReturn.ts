// A button that is disabled while it has the focus (Search during a lookup, Update during an update)
// loses it: the engine moves the focus to the body, and a keyboard user would have to start again
// from the top of the page. The button gets the focus back when a drawing enables it again, unless
// the user has put the focus somewhere else in the meantime.

export interface FocusReturn {
  // Called after every drawing.
  restore(): void;
}

export function watchFocusReturn(root: HTMLElement): FocusReturn {
  let waiting: HTMLButtonElement | null = null;

  root.addEventListener('focusout', (event) => {
    const target = event.target;
    const droppedByDisabling = target instanceof HTMLButtonElement && target.disabled && !event.relatedTarget;
    waiting = droppedByDisabling ? target : null;
  });
  document.addEventListener('focusin', (event) => {
    if (event.target !== waiting) waiting = null;
  });

  return {
    restore() {
      const button = waiting;
      if (!button || (button.isConnected && button.disabled)) return;
      waiting = null;
      const nothingFocused = document.activeElement === null || document.activeElement === document.body;
      if (button.isConnected && nothingFocused) button.focus({ preventScroll: true });
    },
  };
}
