// What the page keeps between visits, with no DOM: the score. Games played
// and won, won at par, moves over par, wins with help; each day's result
// (the day's first finished attempt, and whether it was won on its own
// date); the streak of days won on their own date, worked out from those
// results and never kept apart from them; the best moves and times per day
// and per level; the time and help of a day's attempt left unfinished; the
// day's result to share. Plain JSON in and out, so that the page keeps it
// in localStorage and the tests run it under Node; every function here
// takes the stats it changes and changes nothing else.

import { clock, helpWords } from "./model.js";

// Wins over par are counted as +1 to +4, then "+5 or more".
export const OVER = 6;
const VERSION = 2;

export const emptyStats = () => ({ version: VERSION, played: 0, won: 0, atPar: 0, helped: 0, over: new Array(OVER).fill(0), days: {}, best: {}, bestTime: {}, tries: {}, note: null });

const LABEL = /^\d{4}-\d\d-\d\d$/;
const count = (n) => Number.isInteger(n) && n >= 0;
const isHelp = (helped) => typeof helped === "object" && helped !== null && count(helped.hints) && typeof helped.solved === "boolean";

// A day's result kept: { moves, par, proven, time, helped, onDay }, or null.
function readDay(day) {
  if (typeof day !== "object" || day === null) return null;
  const { moves, par, proven, time, helped, onDay } = day;
  if (!count(moves) || !count(par) || !Number.isFinite(time) || time < 0 || !isHelp(helped)) return null;
  return { moves, par, proven: proven !== false, time, helped: { ...helped }, onDay: onDay === true };
}

const readTable = (kept, read) => {
  const table = {};
  if (typeof kept === "object" && kept !== null) {
    for (const [key, value] of Object.entries(kept)) {
      const found = read(value);
      if (found !== null) table[key] = found;
    }
  }
  return table;
};

// Stats read back from storage: anything missing or of the wrong kind is
// as in emptyStats(). Stats an earlier page kept (no version) keep their
// counts and bests, but their streak, a count with no days behind it,
// cannot be checked: it is set aside, and note says so.
export function readStats(kept) {
  const stats = emptyStats();
  if (typeof kept !== "object" || kept === null) return stats;
  for (const key of ["played", "won", "atPar", "helped"]) if (count(kept[key])) stats[key] = kept[key];
  if (Array.isArray(kept.over) && kept.over.length === OVER && kept.over.every(count)) stats.over = kept.over.slice();
  stats.best = readTable(kept.best, (moves) => (count(moves) ? moves : null));
  stats.bestTime = readTable(kept.bestTime, (ms) => (Number.isFinite(ms) && ms >= 0 ? ms : null));
  stats.days = readTable(kept.days, readDay);
  for (const key of Object.keys(stats.days)) if (!LABEL.test(key)) delete stats.days[key];
  stats.tries = readTable(kept.tries, (attempt) => (Number.isFinite(attempt?.time) && attempt.time >= 0 && isHelp(attempt.helped) ? { time: attempt.time, helped: { ...attempt.helped } } : null));
  if (typeof kept.note === "string") stats.note = kept.note;
  if (kept.version === undefined && count(kept.streak) && kept.streak > 0) {
    stats.note = `A streak of ${kept.streak} kept by an earlier version of the page is set aside: it had no days behind it to check. Your other counts are kept.`;
  }
  return stats;
}

// The day before and after a label "2026-12-24".
const dayAt = (label, days) => new Date(Date.parse(`${label}T00:00:00Z`) + days * 86400000).toISOString().slice(0, 10);

// The keys of the bests a game counts for: its day, and its level on its
// size and rule (the address's rule parts, "" for the plain rule).
export function bestKeys(puzzle, columns, rows, ruleText) {
  const keys = [];
  if (puzzle?.day) keys.push(`day ${puzzle.day}`);
  if (puzzle?.level) keys.push(`${puzzle.level} ${columns}x${rows}${ruleText}`);
  return keys;
}

// Whether a made puzzle counts: not a day's puzzle whose result is in.
export const counts = (stats, puzzle) => !(puzzle?.day && stats.days[puzzle.day]);

// A made puzzle's first move: one game more played (nothing for practice).
export function recordStart(stats, puzzle) {
  if (counts(stats, puzzle)) stats.played += 1;
}

// A made puzzle won: { moves, par, proven, time, helped, day, onDay, keys }
// (day: the day's label, for a day's puzzle; onDay: won on that date). A
// day's first finished attempt is its result; a later one is practice and
// changes nothing (false). The bests are of games won without help.
export function recordWin(stats, { moves, par, proven = true, time, helped, day = null, onDay = false, keys }) {
  if (day && stats.days[day]) return false;
  stats.won += 1;
  const help = helpWords(helped) !== "";
  if (help) {
    stats.helped += 1;
  } else if (par !== null) {
    const over = Math.max(0, moves - par);
    if (over === 0) stats.atPar += 1;
    stats.over[Math.min(over, OVER - 1)] += 1;
  }
  if (!help) {
    for (const key of keys) {
      stats.best[key] = Math.min(stats.best[key] ?? Infinity, moves);
      stats.bestTime[key] = Math.min(stats.bestTime[key] ?? Infinity, time);
    }
  }
  if (day) {
    stats.days[day] = { moves, par, proven, time, helped: { ...helped }, onDay };
    delete stats.tries[day];
  }
  return true;
}

// A day's attempt as it stands, kept so that leaving it and coming back
// goes on with its time and help; only the last week's are kept.
export function recordTry(stats, day, { time, helped }, today) {
  if (stats.days[day]) return;
  stats.tries[day] = { time, helped: { ...helped } };
  for (const key of Object.keys(stats.tries)) if (key < dayAt(today, -7)) delete stats.tries[key];
}

// The streak as it stands today: the days won on their own date, back
// from today (or from yesterday while today is still to play).
export function streakNow(stats, today) {
  const won = (label) => stats.days[label]?.onDay === true;
  let day = won(today) ? today : dayAt(today, -1);
  let streak = 0;
  while (won(day)) {
    streak += 1;
    day = dayAt(day, -1);
  }
  return streak;
}

// The longest run of days won on their own date.
export function bestStreak(stats) {
  let best = 0;
  for (const label of Object.keys(stats.days)) {
    if (!stats.days[label].onDay || stats.days[dayAt(label, -1)]?.onDay) continue;
    let run = 0;
    for (let day = label; stats.days[day]?.onDay; day = dayAt(day, 1)) run += 1;
    best = Math.max(best, run);
  }
  return best;
}

// The archive: the days won, each with its result, counted apart from the
// streak (onDay false: won on another date).
export const archive = (stats) =>
  Object.keys(stats.days)
    .sort()
    .reverse()
    .map((label) => ({ label, ...stats.days[label] }));

// Moves against par as a small picture of characters that every font
// has: a filled square for each move up to par, a hollow one for each move
// past it, at most 20 (each then stands for several moves), and "+ help"
// for a game helped.
export function picture(moves, par, helped) {
  const scale = Math.max(1, Math.ceil(Math.max(moves, par) / 20));
  const upTo = Math.ceil(Math.min(moves, par) / scale);
  const past = Math.ceil(Math.max(0, moves - par) / scale);
  return `${"■".repeat(upTo)}${"□".repeat(past)}${helpWords(helped) === "" ? "" : " + help"}`;
}

// The day's result as text to share, with nothing of the board in it: the
// day's number and date, moves against par, the time and the help used,
// the picture, and the day's link.
export function shareText({ number, day, moves, par, proven = true, time, helped, onDay = true }, link) {
  const over = moves - par;
  const against = over <= 0 ? "at par" : `par +${over}`;
  const help = helpWords(helped);
  const parText = proven ? `par ${par}` : `par at most ${par}`;
  return [
    `Quorvel, day ${number} (${day})${onDay ? "" : ", from the archive"}`,
    `Solved in ${moves} moves: ${against} (${parText})`,
    `Time ${clock(time)}, ${help === "" ? "no help" : `with ${help}`}`,
    picture(moves, par, helped),
    link,
  ].join("\n");
}
