// How long after the first drawing the page counts as idle: past its paint, and well before anyone
// has typed a Riot ID. What the first search would otherwise pay for is done then.
export const IDLE_AFTER_FIRST_DRAWING_MS = 250;
