// The game with no DOM: the board (the one owner of its lights) and its
// rule, the mode, the levels of new puzzles and the day's puzzle, the moves
// against par, the help a game had and its time, undo, the marks and what
// Solve and Hint found, the words for each, and the game as it is kept
// between visits (save and restore). The module (engine.js) works out every
// rule; this file decides what the player sees next. Tested under Node.

import { PLAIN, sameRule } from "./address.js";

// "1 press", "2 presses".
export const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;

// The shell's way to write a file name as one word: as it is when it holds
// only characters no shell reads specially, else in single quotes.
export function shellWord(name) {
  return /^[\w./+,:@%=-]+$/.test(name) ? name : `'${name.replaceAll("'", "'\\''")}'`;
}

// The week's puzzles, from Sunday: an easy 5 x 5 early in the week, then
// larger boards, edges that wrap and three colours, each with the range
// of fewest presses its day draws from (all of them made, and proven, by
// the library's maker on that size and rule).
const WRAP = { ...PLAIN, wrap: true };
const WEEK = [
  { columns: 7, rows: 7, rule: WRAP, low: 12, high: 18 },
  { columns: 5, rows: 5, rule: PLAIN, low: 4, high: 7 },
  { columns: 5, rows: 5, rule: PLAIN, low: 8, high: 11 },
  { columns: 6, rows: 6, rule: PLAIN, low: 9, high: 13 },
  { columns: 6, rows: 6, rule: WRAP, low: 7, high: 11 },
  { columns: 7, rows: 7, rule: PLAIN, low: 11, high: 15 },
  { columns: 5, rows: 5, rule: { ...PLAIN, colours: 3 }, low: 10, high: 16 },
];
export const WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

// The day's puzzle from the date alone (the player's calendar date, or its
// label "2026-12-24"): its size and rule by the day of the week, a seed
// and a number of presses in its day's range, the same for everyone on
// that date, and its number, counted from 2026-01-01 as 1.
export const FIRST_LABEL = "2026-01-01";
const FIRST_DAY = Date.UTC(2026, 0, 1) / 86400000;
export const dayLabel = (date) => new Date(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate())).toISOString().slice(0, 10);
export function dayPuzzle(date) {
  const day = typeof date === "string" ? Date.parse(`${date}T00:00:00Z`) / 86400000 : Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / 86400000;
  const label = new Date(day * 86400000).toISOString().slice(0, 10);
  const weekday = new Date(day * 86400000).getUTCDay();
  const seed = (day * 2654435761) >>> 0;
  const { columns, rows, rule, low, high } = WEEK[weekday];
  return { seed, k: low + (Math.imul(seed, 40503) >>> 16) % (high - low + 1), low, label, number: day - FIRST_DAY + 1, weekday, columns, rows, rule };
}

// A day's board in words: "Friday's 7 x 7", "with edges that wrap", "in
// three colours".
export function dayWords({ weekday, columns, rows, rule }) {
  const how = rule.wrap ? ", its edges wrapping round" : rule.colours > 2 ? `, in ${rule.colours} colours` : "";
  return `${WEEKDAYS[weekday]}'s ${columns} x ${rows}${how}`;
}

// Why a day's puzzle cannot be played on the day today (both labels), in
// words; null when it can: none before the first day, and none before its
// own day comes.
export function dayRefusal(label, today) {
  if (label < FIRST_LABEL) return `There is no puzzle of ${label}: the first puzzle of the day was on ${FIRST_LABEL}.`;
  if (label > today) return `The puzzle of ${label} is not out yet: today is ${today}.`;
  return null;
}

// The named levels of a size and rule, each a range of fewest presses,
// from the most the maker makes there: a fifth, under a half, under three
// quarters and the rest. Where a range would be empty (on the smallest
// boards) there are fewer levels, named from the easiest.
export const LEVELS = ["easy", "medium", "hard", "expert"];
const LEVEL_TOPS = [0.2, 0.45, 0.7, 1];
export function levels(most) {
  const found = [];
  let low = 1;
  for (const top of LEVEL_TOPS) {
    const high = Math.min(most, Math.ceil(top * most));
    if (high >= low) found.push({ name: LEVELS[found.length], low, high });
    low = Math.max(low, high + 1);
  }
  return found;
}

// The level to play of those a size has: the one asked for, else the
// nearest below it, else the easiest.
export function levelFor(name, most) {
  const all = levels(most);
  const wanted = LEVELS.indexOf(name);
  return all.filter((level) => LEVELS.indexOf(level.name) <= wanted).at(-1) ?? all[0] ?? null;
}

// A time in ms as m:ss (h:mm:ss from an hour).
export function clock(ms) {
  const seconds = Math.floor(ms / 1000);
  const two = (n) => String(n).padStart(2, "0");
  const h = Math.floor(seconds / 3600);
  const m = Math.floor(seconds / 60) % 60;
  return h > 0 ? `${h}:${two(m)}:${two(seconds % 60)}` : `${m}:${two(seconds % 60)}`;
}

// The help a game had, in words: "2 hints", "Solve", "Solve and 1 hint"; ""
// for none.
export function helpWords(helped) {
  const hints = helped.hints > 0 ? plural(helped.hints, "hint", "hints") : "";
  return helped.solved ? (hints ? `Solve and ${hints}` : "Solve") : hints;
}

// The proof's words, the same for a made puzzle and for Solve.
const PROVEN = "and no fewer can do it";
// Why the maker makes no puzzle under a rule with many answers, in words
// that Solve's proof for one board does not contradict.
export const CANNOT_PROVE = "too many for the maker to prove a puzzle's par in the time it gives each board it tries (Solve, for one board, goes through them all where it can)";

// A board's lights as digits, and back: how a game is kept between visits.
const digits = (lights) => lights.join("");
const undigits = (text, cells) => (typeof text === "string" && text.length === cells && /^\d*$/.test(text) ? Uint8Array.from(text, Number) : null);
const KEPT_HISTORY = 60;
const SAVE_VERSION = 2;

// A record kept, or an earlier page's game, which held the same fields.
const count = (n) => (Number.isInteger(n) && n >= 0 ? n : 0);
function readRecord(kept) {
  const helped = kept?.helped;
  return {
    helped: { hints: count(helped?.hints), solved: helped?.solved === true },
    time: Number.isFinite(kept?.time) && kept.time >= 0 ? kept.time : 0,
    started: kept?.started === true,
    counted: kept?.counted === true,
  };
}

// A rule kept: each part of the kind it must be, or null.
function readRule(rule) {
  if (typeof rule !== "object" || rule === null) return null;
  const { shape, wrap, colours, goal } = rule;
  if (!Number.isInteger(shape) || shape <= 0 || typeof wrap !== "boolean" || !Number.isInteger(colours) || colours < 2 || colours > 9 || !Number.isInteger(goal) || goal < 0 || goal >= colours) return null;
  return { shape, wrap, colours, goal };
}

const HISTORY_LIMIT = 500;
const countOnes = (cells) => cells.reduce((sum, cell) => sum + (cell ? 1 : 0), 0);
const total = (cells) => cells.reduce((sum, cell) => sum + cell, 0);
// How many answers of a rule are walked through on the page, one by one.
export const WALKED = 1000;

// A number of answers in words: exact up to 2^53, then to three figures.
const FIGURES = new Intl.NumberFormat("en");
export const countWords = (count) => (count < 0 ? "over 2^63" : count <= 2 ** 53 ? FIGURES.format(count) : `about ${count.toPrecision(3).replace("e+", " x 10^")}`);

// The goal in words: two colours with goal 0 are lights on and off.
export const goalWords = (rule) => (rule.colours === 2 && rule.goal === 0 ? "turn every light off" : `bring every light to colour ${rule.goal}`);

// A game's record; help carried over from the game a board came from.
const newRecord = (helped = { hints: 0, solved: false }) => ({ helped: { ...helped }, time: 0, started: false, counted: false });

export function createGame(engine) {
  const g = {
    columns: 0,
    rows: 0,
    rule: null, // { shape, wrap, colours, goal } (address.js)
    plain: true, // the plain rule, on the any-size solver's own path
    lights: new Uint8Array(0),
    start: new Uint8Array(0), // the board play started from, for Reset
    mode: "play",
    moves: 0,
    par: null, // the fewest presses from start, or null when it has none
    parProven: true, // false: par is the fewest found, an upper bound
    puzzle: null, // { k, day } of a made puzzle, until a light is set up
    marks: null, // presses ringed on the board
    panel: null, // what Solve found: { kind: "solved" | "unsolvable", ... }
    hint: -1,
    pattern: null, // a press set that changes nothing, laid over the board
    changes: null, // the fewest lights to change, laid over the board
    won: false,
    // The game's record, one object that every undo step of the game shares,
    // so that nothing undone takes it back: the help it had (sticky, in any
    // mode), its time in ms, whether it was started (counted as played)
    // and whether its win was counted.
    record: newRecord(),
    setupFrom: null, // the lights as Set-up began, to tell whether it changed them
    drawing: false, // the shape's grid of boxes is shown
    parLater: null, // a change of rule's words, until settlePar() finds its par
    message: [], // strings and { name } parts, a name kept apart from the words
    nullity: 0,
    answerCount: 1,
    canMake: true, // false: the maker makes no board of this size under this rule
    cannotProve: false, // why: its answers are too many to prove a par
    mostMade: 0,
    mostPresses: 0,
    focus: 0,
    file: null, // { name, result } of the file loaded, until the board changes
    took: null, // the last solve's time in ms, for the console box
  };
  const history = [];

  const where = (cell) => `row ${Math.floor(cell / g.columns) + 1}, column ${(cell % g.columns) + 1}`;
  const say = (...parts) => {
    g.message = parts;
  };

  // The module's scratch board follows the model's lights for each call.
  function withLights(lights) {
    engine.setLights(lights);
  }
  function fewest(lights) {
    withLights(lights);
    return engine.solve();
  }
  const atGoal = (lights) => lights.every((light) => light === g.rule.goal);
  const goalBoard = (cells) => new Uint8Array(cells).fill(g.rule.goal);

  function useSize(columns, rows, rule = g.rule ?? PLAIN) {
    if (columns === g.columns && rows === g.rows && sameRule(rule, g.rule)) return true;
    // A new rule is built at the size in play, so that a change of rule
    // alone builds its system once.
    const ruleChanged = !(g.rule !== null && sameRule(rule, g.rule));
    let nullity = ruleChanged ? engine.setRule(rule) : 0;
    if (nullity < 0) return false;
    if (!ruleChanged || columns !== g.columns || rows !== g.rows) nullity = engine.setSize(columns, rows);
    if (nullity < 0) {
      if (g.rule !== null) engine.setRule(g.rule);
      return false;
    }
    Object.assign(g, { columns, rows, rule, plain: engine.isPlain(), nullity, focus: 0 });
    g.answerCount = engine.answerCount();
    g.mostPresses = engine.mostPresses();
    g.mostMade = engine.mostMade();
    // The maker says at once when a rule has too many answers to prove a
    // board's par; the board it makes meanwhile is not kept.
    g.canMake = g.mostMade > 0;
    g.cannotProve = !g.canMake && engine.make(1, 0) === "cannot prove";
    return true;
  }

  function forgetShown() {
    Object.assign(g, { marks: null, panel: null, hint: -1, pattern: null, changes: null, won: false, file: null, parLater: null });
  }

  const snapshot = () => ({ columns: g.columns, rows: g.rows, rule: g.rule, lights: g.lights, start: g.start, moves: g.moves, par: g.par, parProven: g.parProven, puzzle: g.puzzle, marks: g.marks, mode: g.mode, record: g.record, setupFrom: g.setupFrom });
  function remember(state = snapshot()) {
    history.push(state);
    if (history.length > HISTORY_LIMIT) history.shift();
  }

  // Puts a board in play as the one to start from; lights missing are at
  // the goal.
  function setBoard(columns, rows, lights, { par = null, puzzle = null, rule = g.rule, record = newRecord() } = {}) {
    useSize(columns, rows, rule ?? PLAIN);
    const board = goalBoard(columns * rows);
    board.set(lights.subarray(0, board.length));
    Object.assign(g, { lights: board, start: board.slice(), moves: 0, puzzle, par, parProven: true, record, setupFrom: null });
    g.focus = Math.min(g.focus, board.length - 1);
    forgetShown();
  }

  // Par from the lights, and whether it is proven.
  function setPar(lights) {
    // A board at the goal needs nothing, proven without the solver's walk.
    const found = atGoal(lights) ? { count: 0, proven: true } : fewest(lights);
    g.par = found.count < 0 ? null : found.count;
    g.parProven = found.proven;
  }
  const parWords = () => (g.parProven ? `par ${g.par}` : `par at most ${g.par}`);

  const game = {
    state: g,
    canUndo: () => history.length > 0,

    // A made board of a level's presses (one of LEVELS, drawn in its range
    // from seed) on the size in play, in Play mode; false, said why, where
    // the size has none.
    newLevel(name, seed, columns = g.columns, rows = g.rows, rule = g.rule ?? PLAIN) {
      const was = [g.columns, g.rows, g.rule];
      if (!useSize(columns, rows, rule)) return false;
      const level = g.canMake ? levelFor(name, g.mostMade) : null;
      if (level === null) {
        if (g.lights.length > 0) useSize(...was);
        return game.newPuzzle(1, seed, columns, rows, null, rule);
      }
      const k = level.low + ((seed >>> 0) % (level.high - level.low + 1));
      const made = game.newPuzzle(k, seed, columns, rows, null, rule);
      if (made) g.puzzle.level = level.name;
      return made;
    },

    // A made board of k presses from seed on the size in play, in Play mode.
    newPuzzle(k, seed, columns = g.columns, rows = g.rows, day = null, rule = g.rule ?? PLAIN) {
      const was = [g.columns, g.rows, g.rule];
      const before = snapshot();
      if (!useSize(columns, rows, rule)) return false;
      const result = engine.make(k, seed);
      if (result !== "made") {
        const size = `${columns} x ${rows}`;
        say(
          {
            "no such board": `No ${size} board needs ${plural(k, "press", "presses")}; at most ${g.mostPresses}.`,
            "none found": g.plain ? `No ${size} board needing ${k} presses was found; up to ${g.mostMade} always are.` : `No ${size} board needing ${k} presses was found under this rule; try fewer.`,
            "cannot prove": `Under this rule every ${size} board that can be solved has ${countWords(g.answerCount)} answers: ${CANNOT_PROVE}. Try a smaller board, or set one up.`,
          }[result],
        );
        if (g.lights.length > 0) useSize(...was);
        return false;
      }
      if (g.lights.length > 0) remember(before);
      setBoard(columns, rows, engine.lights(), { par: k, puzzle: { k, day, level: null } });
      g.mode = "play";
      say(
        day === null
          ? `A new puzzle: ${goalWords(g.rule)}. Par ${k}: ${plural(k, "press", "presses")}, ${PROVEN}.`
          : `The puzzle of ${day}.`,
      );
      return true;
    },

    // The day's puzzle is a plain 5 x 5 one.
    // today: the player's date's label, against which a day not yet come,
    // or before the first, is refused (false, said why, the board kept).
    // practice: the day's result is in already, and this game counts for
    // nothing. carried: the record ({ time, helped }) of an attempt at the
    // day left unfinished, which goes on. The day's own game in play and
    // not won goes on as it is.
    dayPuzzle(date, { today = null, practice = false, carried = null } = {}) {
      const day = dayPuzzle(date);
      const refused = today === null ? null : dayRefusal(day.label, today);
      if (refused !== null) {
        say(refused);
        return false;
      }
      if (g.puzzle?.day === day.label && g.mode === "play" && !g.won) {
        say(`This is the puzzle of ${day.label}, ${plural(g.moves, "move", "moves")} in; Reset takes it back to its start.`);
        return true;
      }
      g.drawing = false;
      // A number of presses the maker finds no board for on the day's
      // seed gives way to the next fewer (the same for everyone).
      let made = false;
      for (let k = day.k; !made && k >= day.low; --k) made = game.newPuzzle(k, day.seed, day.columns, day.rows, day.label, day.rule);
      if (!made) return false;
      g.puzzle.number = day.number;
      say(`The puzzle of ${day.label}, ${dayWords(day)}: ${goalWords(g.rule)}. Par ${g.par}: ${plural(g.par, "press", "presses")}, ${PROVEN}.`);
      if (practice) {
        g.puzzle.practice = true;
        say(`The puzzle of ${day.label} again, for practice: the day's result stands, and this game is not counted. Par ${g.par}.`);
      }
      if (carried !== null) {
        g.record.time = carried.time;
        g.record.helped = { ...carried.helped };
      }
      return true;
    },

    // A board from outside (the address, a file), set up to play or solve.
    openBoard(columns, rows, lights, message, rule = PLAIN) {
      if (g.lights.length > 0) remember();
      g.drawing = false;
      setBoard(columns, rows, lights, { rule });
      setPar(g.lights);
      say(...message);
    },

    // A board of a new size at the goal, to set up.
    resize(columns, rows) {
      remember();
      setBoard(columns, rows, new Uint8Array(0));
      g.mode = "setup";
      const size = `${plural(columns, "column", "columns")} by ${plural(rows, "row", "rows")}`;
      say(g.plain ? `A dark board of ${size}: click lights to set it up, or start a new puzzle.` : `A board of ${size} at the goal colour: click lights to set it up, or start a new puzzle.`);
    },

    // A new rule on the board as it is, in the mode it is in: a light past
    // the new last colour is brought down to it. False, with the rule as it
    // was, for one the module refuses. later: the board's par is left for
    // settlePar(), so that the page can show the board first (the par of a
    // set-up 20 x 20 board can take the solver tens of ms); the caller
    // settles it before anything else changes the game.
    setRule(rule, { later = false } = {}) {
      if (sameRule(rule, g.rule)) return true;
      // A par left from the change before is found first, for undo.
      game.settlePar();
      remember();
      if (!useSize(g.columns, g.rows, rule)) {
        history.pop();
        return false;
      }
      const last = rule.colours - 1;
      const lowered = g.lights.some((light) => light > last);
      setBoard(g.columns, g.rows, g.lights.map((light) => Math.min(light, last)), { record: newRecord(g.record.helped) });
      const kept = lowered ? `The board is kept, each light past colour ${last} brought down to ${last}` : "The board is kept";
      g.parLater = `The rule has changed: ${goalWords(rule)}. ${kept}`;
      if (later) {
        g.par = null;
        say(`${g.parLater}; its par is being found.`);
      } else {
        game.settlePar();
      }
      return true;
    },

    // The par a change of rule left to find; nothing once the board has
    // moved on.
    settlePar() {
      if (g.parLater === null) return;
      setPar(g.lights);
      say(`${g.parLater}; ${g.par === null ? "it cannot be solved under this rule" : parWords()}.`);
      g.parLater = null;
    },

    // Set-up and back to Play with the board as it was goes on with the
    // same game, its moves, par, time and help; with the board changed, it
    // is a new game on the board set up, with its own par, and the help of
    // the game it came from (a board set up from an answer seen is helped).
    setMode(mode) {
      if (mode === g.mode) return;
      g.mode = mode;
      g.hint = -1;
      if (mode === "play") {
        const same = g.setupFrom !== null && g.setupFrom.every((light, cell) => light === g.lights[cell]);
        g.setupFrom = null;
        if (same) {
          say(g.par === null ? "Playing on. This board cannot be solved: Solve shows why." : `Playing on: ${plural(g.moves, "move", "moves")} so far; ${parWords()}.`);
          return;
        }
        const record = newRecord(g.record.helped);
        Object.assign(g, { start: g.lights.slice(), moves: 0, won: false, puzzle: null, record });
        setPar(g.lights);
        say(g.par === null ? "Playing. This board cannot be solved: Solve shows why." : `Playing: a click presses a button. P${parWords().slice(1)}.`);
      } else {
        g.setupFrom = g.lights.slice();
        say(g.rule.colours === 2 ? "Setting up: a click flips one light." : "Setting up: a click steps one light to its next colour.");
      }
    },

    // A click or Space on a light: a flip in Set-up, a press in Play.
    act(cell) {
      const column = cell % g.columns;
      const row = Math.floor(cell / g.columns);
      remember();
      g.focus = cell;
      withLights(g.lights);
      if (g.mode === "setup") {
        engine.flip(column, row);
        g.lights = engine.lights();
        forgetShown();
        say("");
        return;
      }
      engine.press(column, row);
      g.lights = engine.lights();
      g.moves += 1;
      Object.assign(g, { panel: null, hint: -1, pattern: null, changes: null, file: null });
      // The marks stay an answer for the board as it now is: a press done
      // is a press no longer needed, one made by mistake must be undone
      // (pressed round to its colour again, colours - 1 times).
      if (g.marks !== null) {
        g.marks = g.marks.slice();
        g.marks[cell] = (g.marks[cell] + g.rule.colours - 1) % g.rule.colours;
      }
      g.won = atGoal(g.lights);
      const moves = plural(g.moves, "move", "moves");
      if (g.won) {
        g.marks = null;
        // "Matched par" is for a game played without help; with help the
        // words say which.
        const help = helpWords(g.record.helped);
        const verdict = help !== "" ? ` Helped by ${help}, so par is not matched.` : g.par !== null && g.moves <= g.par ? " Matched par!" : "";
        const practice = g.puzzle?.practice ? " Practice: the day's result stands." : "";
        say(g.par === null ? `Solved in ${moves}.${help !== "" ? ` Helped by ${help}.` : ""}` : `Solved in ${moves}; ${parWords()}.${verdict}${practice}`);
      } else if (g.marks !== null) {
        say(`${plural(total(g.marks), "ringed press", "ringed presses")} to go.`);
      } else {
        say("");
      }
    },

    solve() {
      const began = performance.now();
      const found = fewest(g.lights);
      const five = g.plain && g.columns === 5 && g.rows === 5 ? engine.fiveAnswers() : null;
      g.took = performance.now() - began;
      Object.assign(g, { hint: -1, pattern: null, changes: null });
      if (found.count < 0) {
        game.explain();
        return;
      }
      g.marks = found.presses;
      if (found.count > 0) g.record.helped.solved = true;
      g.panel = { kind: "solved", count: found.count, proven: found.proven, least: found.least, five, chosen: five ? five.fewest : -1, nullity: g.nullity, answerCount: g.answerCount, walk: null };
      const inSetup = g.mode === "setup" ? " Make them in Play mode." : "";
      const fewestWords = found.proven ? `, ${PROVEN}` : `: the fewest are at most ${found.count}, at least ${found.least}`;
      say(found.count === 0 ? (g.plain ? "All lights are off already: nothing to press." : "Every light is at the goal already: nothing to press.") : `${plural(found.count, "press", "presses")} ringed on the board${fewestWords}.${inSetup}`);
    },

    // The answers of a rule other than the plain one, in their stated
    // order: the first, then each next, up to WALKED of them.
    walkAnswer(first) {
      const walk = g.panel.walk;
      const starts = first || walk === null;
      if (starts) withLights(g.lights);
      const found = starts ? engine.firstAnswer() : engine.nextAnswer();
      if (found === null) return;
      const number = starts ? 0 : walk.number + 1;
      const limit = g.answerCount < 0 ? WALKED : Math.min(WALKED, g.answerCount);
      g.panel.walk = { number, presses: found.presses, last: number + 1 >= limit };
      g.marks = found.answer;
      say(`Answer ${number + 1} of ${countWords(g.answerCount)}: ${plural(found.presses, "press", "presses")} ringed on the board.`);
    },

    chooseAnswer(index) {
      const answer = g.panel.five.answers[index];
      g.panel.chosen = index;
      g.marks = answer.slice();
      say(`Answer ${index + 1}: ${plural(countOnes(answer), "press", "presses")} ringed on the board.`);
    },

    // Why a board has no answer, and the fewest lights that would give it one.
    explain() {
      g.marks = null;
      withLights(g.lights);
      if (!g.plain) {
        const reason = engine.explain();
        const repair = engine.repair();
        g.changes = repair.changes;
        g.pattern = reason.weights;
        g.panel = { kind: "unsolvable", reason, repair };
        say(
          repair.count < 0
            ? "This board cannot be solved: see Answers, under More, for why."
            : `This board cannot be solved. Changing ${plural(repair.count, "light", "lights")}, marked with a square, makes it solvable: see Answers, under More.`,
        );
        return;
      }
      const sets = [];
      for (let i = 0; i < g.nullity; ++i) sets.push({ index: i, ...engine.quiet(i) });
      const odd = sets.filter((set) => set.common % 2 === 1);
      withLights(g.lights);
      const repair = engine.repair();
      g.changes = repair.changes;
      g.panel = { kind: "unsolvable", sets, shown: sets.length <= 4 ? sets : odd, chosen: odd[0].index, repair };
      g.pattern = odd[0].presses;
      say(`This board cannot be solved. Changing ${plural(repair.count, "light", "lights")}, marked with a square, makes it solvable: see Answers, under More.`);
    },

    choosePattern(index) {
      g.panel.chosen = index;
      g.pattern = g.panel.sets[index].presses;
      g.changes = null;
    },

    // Changes the fewest lights that make the board solvable, as a set-up.
    applyChanges() {
      const { changes, board } = g.panel.repair;
      remember();
      const puzzle = g.puzzle;
      setBoard(g.columns, g.rows, board, { puzzle, record: newRecord(g.record.helped) });
      setPar(g.lights);
      say(`Changed ${plural(countOnes(changes), "light", "lights")}: the board can be solved now, ${parWords()}.`);
    },

    hint() {
      Object.assign(g, { pattern: null, changes: null });
      const found = fewest(g.lights);
      if (found.count < 0) {
        game.explain();
      } else if (found.count === 0) {
        g.hint = -1;
        say(g.plain ? "All lights are off already." : "Every light is at the goal already.");
      } else {
        g.hint = found.presses.findIndex((count) => count > 0);
        g.focus = g.hint;
        g.record.helped.hints += 1;
        const times = found.presses[g.hint] > 1 ? ` (${found.presses[g.hint]} times in all)` : "";
        say(
          g.mode === "play"
            ? `Hint: press ${where(g.hint)}${times}.`
            : `Hint: press ${where(g.hint)}${times}, in Play mode (in Set-up a click ${g.rule.colours === 2 ? "flips" : "steps"} one light).`,
        );
      }
    },

    undo() {
      const last = history.pop();
      if (!last) return;
      useSize(last.columns, last.rows, last.rule);
      forgetShown();
      Object.assign(g, last);
      g.focus = Math.min(g.focus, g.lights.length - 1);
      say("Undone.");
    },

    reset() {
      remember();
      g.lights = g.start.slice();
      g.moves = 0;
      forgetShown();
      say("Back to the board play started from.");
    },

    clear() {
      remember();
      setBoard(g.columns, g.rows, new Uint8Array(0));
      g.mode = "setup";
      say(g.plain ? "All lights are off: click lights to set up a board." : "Every light is at the goal colour: click lights to set up a board.");
    },

    // A puzzle file's run: its board when it had one, and what the console
    // printed, until the board changes.
    loaded(name, result) {
      if (result.board !== null) {
        const plainAgain = g.plain ? [] : [" A puzzle file holds a plain board: the rule is the plain one again."];
        game.openBoard(5, 5, result.board.map((digit) => (digit !== 0 ? 1 : 0)), ["Loaded ", { name }, ".", ...plainAgain], PLAIN);
      } else {
        forgetShown();
        say({ name }, " was refused; the board is as it was. See what quorvex prints for it, below.");
      }
      g.file = { name, result };
    },

    // Time played: ms more, while the game is on (in Play, not won).
    tick(ms) {
      if (g.mode === "play" && !g.won) g.record.time += ms;
    },

    // What keeps the game between visits, as plain JSON: the board in play
    // and where it started, the moves, par, the day's label, the games'
    // records (help, time), and the last steps of undo, each naming its
    // game's record by its place in records.
    save() {
      const steps = history.slice(-KEPT_HISTORY);
      const records = [...new Set([g.record, ...steps.map((step) => step.record)])];
      const plainState = (state) => ({
        ...state,
        lights: digits(state.lights),
        start: digits(state.start),
        marks: state.marks === null ? null : digits(state.marks),
        setupFrom: state.setupFrom === null ? null : digits(state.setupFrom),
        record: records.indexOf(state.record),
      });
      return {
        version: SAVE_VERSION,
        now: { ...plainState(snapshot()), won: g.won, message: g.message.filter((part) => typeof part === "string") },
        records,
        history: steps.map(plainState),
      };
    },

    // The game save() kept, back in play; false, and nothing changed, for
    // anything it cannot use. A game kept by an earlier page (no version:
    // its help, time and start on the game itself, no records) is read
    // too; a field missing or of the wrong kind takes its default.
    restore(kept) {
      try {
        const records = Array.isArray(kept?.records) ? kept.records.map(readRecord) : [readRecord(kept?.now)];
        const back = (state) => {
          if (typeof state !== "object" || state === null || !Number.isInteger(state.columns) || !Number.isInteger(state.rows)) return null;
          const cells = state.columns * state.rows;
          const lights = undigits(state.lights, cells);
          const start = undigits(state.start, cells);
          const marks = state.marks == null ? null : undigits(state.marks, cells);
          const setupFrom = state.setupFrom == null ? null : undigits(state.setupFrom, cells);
          const rule = readRule(state.rule);
          const record = records[Array.isArray(kept.records) ? state.record : 0];
          if (lights === null || start === null || rule === null || record === undefined || (state.marks != null && marks === null)) return null;
          const par = Number.isInteger(state.par) && state.par >= 0 ? state.par : null;
          const puzzle = typeof state.puzzle === "object" && state.puzzle !== null && Number.isInteger(state.puzzle.k) ? state.puzzle : null;
          const moves = Number.isInteger(state.moves) && state.moves >= 0 ? state.moves : 0;
          const mode = state.mode === "setup" ? "setup" : "play";
          return { columns: state.columns, rows: state.rows, rule, lights, start, moves, par, parProven: state.parProven !== false, puzzle, marks, mode, record, setupFrom };
        };
        const now = back(kept?.now);
        const steps = Array.isArray(kept?.history) ? kept.history.map(back) : [];
        if (now === null || steps.includes(null)) return false;
        const was = g.rule === null ? null : [g.columns, g.rows, g.rule];
        if (!useSize(now.columns, now.rows, now.rule)) return false;
        if ([now.lights, now.start].some((lights) => lights.some((light) => light >= now.rule.colours))) {
          if (was !== null) useSize(...was);
          return false;
        }
        forgetShown();
        const message = Array.isArray(kept.now.message) ? kept.now.message.filter((part) => typeof part === "string") : [];
        Object.assign(g, now, { won: kept.now.won === true && atGoal(now.lights), message });
        g.focus = Math.min(g.focus, g.lights.length - 1);
        history.splice(0, history.length, ...steps);
        return true;
      } catch {
        return false;
      }
    },

    // Shows the drawn shape's boxes, to tick, with the rule as it is (or,
    // with false, leaves them to a named shape).
    drawShape(drawing = true) {
      g.drawing = drawing;
    },

    say,
  };
  return game;
}
