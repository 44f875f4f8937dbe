// What the page keeps between visits, with no DOM: the statistics (games
// played and won, won at par, moves over par, wins with help), the streak of
// days' puzzles won, the best moves per day and per level, and the day's
// result to share. Plain JSON in and out, so that the page keeps it in
// localStorage and the tests run it under Node; every function here takes
// the stats it changes and changes nothing else.

import { clock, helpWords } from "./model.js";

// Wins over par are counted as +1 to +4, then "+5 or more".
export const OVER = 6;

export const emptyStats = () => ({ played: 0, won: 0, atPar: 0, helped: 0, over: new Array(OVER).fill(0), streak: 0, bestStreak: 0, lastDay: null, best: {} });

// Stats read back from storage: anything missing or of the wrong kind is
// as in emptyStats().
export function readStats(kept) {
  const stats = emptyStats();
  if (typeof kept !== "object" || kept === null) return stats;
  for (const key of ["played", "won", "atPar", "helped", "streak", "bestStreak"]) {
    if (Number.isInteger(kept[key]) && kept[key] >= 0) stats[key] = kept[key];
  }
  if (Array.isArray(kept.over) && kept.over.length === OVER && kept.over.every((n) => Number.isInteger(n) && n >= 0)) stats.over = kept.over.slice();
  if (typeof kept.lastDay === "string" && /^\d{4}-\d\d-\d\d$/.test(kept.lastDay)) stats.lastDay = kept.lastDay;
  if (typeof kept.best === "object" && kept.best !== null) {
    for (const [key, moves] of Object.entries(kept.best)) if (Number.isInteger(moves) && moves >= 0) stats.best[key] = moves;
  }
  return stats;
}

// The day before a label "2026-12-24".
const dayBefore = (label) => new Date(Date.parse(`${label}T00:00:00Z`) - 86400000).toISOString().slice(0, 10);

// The keys of the bests a game counts for: its day, and its level on its
// size and rule (the address's rule parts, "" for the plain rule).
export function bestKeys(puzzle, columns, rows, ruleText) {
  const keys = [];
  if (puzzle?.day) keys.push(`day ${puzzle.day}`);
  if (puzzle?.level) keys.push(`${puzzle.level} ${columns}x${rows}${ruleText}`);
  return keys;
}

// A made puzzle's first move: one game more played.
export function recordStart(stats) {
  stats.played += 1;
}

// A made puzzle won: { moves, par, helped, day, keys }. A day's puzzle won
// the day after the last one won adds to the streak; again on the same day
// it adds nothing to it; after a gap the streak starts again at 1.
export function recordWin(stats, { moves, par, helped, day, keys }) {
  stats.won += 1;
  if (helpWords(helped) !== "") {
    stats.helped += 1;
  } else if (par !== null) {
    const over = Math.max(0, moves - par);
    if (over === 0) stats.atPar += 1;
    stats.over[Math.min(over, OVER - 1)] += 1;
  }
  for (const key of keys) stats.best[key] = Math.min(stats.best[key] ?? Infinity, moves);
  if (day && day !== stats.lastDay) {
    stats.streak = stats.lastDay === dayBefore(day) ? stats.streak + 1 : 1;
    stats.lastDay = day;
    stats.bestStreak = Math.max(stats.bestStreak, stats.streak);
  }
}

// The streak as it stands today: one whose last day is before yesterday
// is over.
export const streakNow = (stats, today) => (stats.lastDay === today || stats.lastDay === dayBefore(today) ? stats.streak : 0);

// The day's result as text to share, with nothing of the board in it: the
// day's number and date, moves against par, the time and the help used.
export function shareText({ number, day, moves, par, time, helped }) {
  const over = moves - par;
  const against = over <= 0 ? "at par" : `par +${over}`;
  const help = helpWords(helped);
  return [`Quorvel, day ${number} (${day})`, `Solved in ${moves} moves: ${against} (par ${par})`, `Time ${clock(time)}, ${help === "" ? "no help" : `with ${help}`}`].join("\n");
}
