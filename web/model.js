// The game with no DOM: the board (the one owner of its lights), the mode,
// the moves against par, undo, the marks and what Solve and Hint found, and
// the words for each. The module (engine.js) works out every rule; this file
// decides what the player sees next. Tested under Node.

// "1 press", "2 presses".
export const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;

// The shell's way to write a file name as one word: as it is when it holds
// only characters no shell reads specially, else in single quotes.
export function shellWord(name) {
  return /^[\w./+,:@%=-]+$/.test(name) ? name : `'${name.replaceAll("'", "'\\''")}'`;
}

// The day's puzzle from the date alone (the player's calendar date): a seed
// and a difficulty, 5 x 5, the same for everyone on that date.
export function dayPuzzle(date) {
  const day = Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / 86400000;
  const label = new Date(day * 86400000).toISOString().slice(0, 10);
  return { seed: (day * 2654435761) >>> 0, k: 6 + (day % 10), label };
}

const HISTORY_LIMIT = 500;
const isDark = (lights) => lights.every((light) => light === 0);
const countOnes = (cells) => cells.reduce((sum, cell) => sum + (cell ? 1 : 0), 0);

export function createGame(engine) {
  const g = {
    columns: 0,
    rows: 0,
    lights: new Uint8Array(0),
    start: new Uint8Array(0), // the board play started from, for Reset
    mode: "play",
    moves: 0,
    par: null, // the fewest presses from start, or null when it has none
    puzzle: null, // { k, day } of a made puzzle, until a light is set up
    marks: null, // presses ringed on the board
    panel: null, // what Solve found: { kind: "solved" | "unsolvable", ... }
    hint: -1,
    pattern: null, // a press set that changes nothing, laid over the board
    changes: null, // the fewest lights to change, laid over the board
    won: false,
    message: [], // strings and { name } parts, a name kept apart from the words
    nullity: 0,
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

  function useSize(columns, rows) {
    if (columns === g.columns && rows === g.rows) return true;
    const nullity = engine.setSize(columns, rows);
    if (nullity < 0) return false;
    Object.assign(g, { columns, rows, nullity, focus: 0 });
    g.mostPresses = engine.mostPresses();
    g.mostMade = engine.mostMade();
    return true;
  }

  function forgetShown() {
    Object.assign(g, { marks: null, panel: null, hint: -1, pattern: null, changes: null, won: false, file: null });
  }

  function remember() {
    history.push({ columns: g.columns, rows: g.rows, lights: g.lights, start: g.start, moves: g.moves, par: g.par, puzzle: g.puzzle, marks: g.marks, mode: g.mode });
    if (history.length > HISTORY_LIMIT) history.shift();
  }

  // Puts a board in play as the one to start from.
  function setBoard(columns, rows, lights, { par = null, puzzle = null } = {}) {
    useSize(columns, rows);
    const board = new Uint8Array(columns * rows);
    board.set(lights.subarray(0, board.length));
    Object.assign(g, { lights: board, start: board.slice(), moves: 0, puzzle, par });
    g.focus = Math.min(g.focus, board.length - 1);
    forgetShown();
  }

  function parOf(lights) {
    const found = fewest(lights).count;
    return found < 0 ? null : found;
  }

  const game = {
    state: g,
    canUndo: () => history.length > 0,

    // A made board of k presses from seed on the size in play, in Play mode.
    newPuzzle(k, seed, columns = g.columns, rows = g.rows, day = null) {
      const [wasColumns, wasRows] = [g.columns, g.rows];
      if (!useSize(columns, rows)) return false;
      const result = engine.make(k, seed);
      if (result !== "made") {
        say(
          result === "no such board"
            ? `No ${columns} x ${rows} board needs ${plural(k, "press", "presses")}; at most ${g.mostPresses}.`
            : `No ${columns} x ${rows} board needing ${k} presses was found; up to ${g.mostMade} always are.`,
        );
        if (g.lights.length > 0) useSize(wasColumns, wasRows);
        return false;
      }
      if (g.lights.length > 0) remember();
      setBoard(columns, rows, engine.lights(), { par: k, puzzle: { k, day } });
      g.mode = "play";
      say(
        day === null
          ? `A new puzzle: turn every light off. Par ${k}: it can be done in ${plural(k, "press", "presses")}, and no fewer.`
          : `The puzzle of ${day}: turn every light off. Par ${k}.`,
      );
      return true;
    },

    dayPuzzle(date) {
      const day = dayPuzzle(date);
      return game.newPuzzle(day.k, day.seed, 5, 5, day.label);
    },

    // A board from outside (the address, a file), set up to play or solve.
    openBoard(columns, rows, lights, message) {
      if (g.lights.length > 0) remember();
      setBoard(columns, rows, lights);
      g.par = parOf(g.lights);
      say(...message);
    },

    // A dark board of a new size, to set up.
    resize(columns, rows) {
      remember();
      setBoard(columns, rows, new Uint8Array(0));
      g.mode = "setup";
      say(`A dark board of ${plural(columns, "column", "columns")} by ${plural(rows, "row", "rows")}: click lights to set it up, or start a new puzzle.`);
    },

    setMode(mode) {
      g.mode = mode;
      g.hint = -1;
      if (mode === "play") {
        g.start = g.lights.slice();
        g.moves = 0;
        g.won = false;
        if (g.puzzle === null) g.par = parOf(g.lights);
        say(g.par === null ? "Playing. This board cannot be solved: Solve shows why." : `Playing: a click presses a button. Par ${g.par}.`);
      } else {
        say("Setting up: a click flips one light.");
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
        setBoard(g.columns, g.rows, engine.lights());
        say("");
        return;
      }
      engine.press(column, row);
      g.lights = engine.lights();
      g.moves += 1;
      Object.assign(g, { panel: null, hint: -1, pattern: null, changes: null, file: null });
      // The marks stay an answer for the board as it now is: a press done
      // is a press no longer needed, one made by mistake must be undone.
      if (g.marks !== null) {
        g.marks = g.marks.slice();
        g.marks[cell] ^= 1;
      }
      g.won = isDark(g.lights);
      const moves = plural(g.moves, "move", "moves");
      if (g.won) {
        g.marks = null;
        say(g.par === null ? `Solved in ${moves}.` : `Solved in ${moves}; par ${g.par}.${g.moves <= g.par ? " Matched par!" : ""}`);
      } else if (g.marks !== null) {
        say(`${plural(countOnes(g.marks), "ringed press", "ringed presses")} to go.`);
      } else {
        say("");
      }
    },

    solve() {
      const began = performance.now();
      const found = fewest(g.lights);
      const five = g.columns === 5 && g.rows === 5 ? engine.fiveAnswers() : null;
      g.took = performance.now() - began;
      Object.assign(g, { hint: -1, pattern: null, changes: null });
      if (found.count < 0) {
        game.explain();
        return;
      }
      g.marks = found.presses;
      g.panel = { kind: "solved", count: found.count, five, chosen: five ? five.fewest : -1, nullity: g.nullity };
      const inSetup = g.mode === "setup" ? " Make them in Play mode." : "";
      say(found.count === 0 ? "All lights are off already: nothing to press." : `${plural(found.count, "press", "presses")} ringed on the board, the fewest there are.${inSetup}`);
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
      const sets = [];
      for (let i = 0; i < g.nullity; ++i) sets.push({ index: i, ...engine.quiet(i) });
      const odd = sets.filter((set) => set.common % 2 === 1);
      withLights(g.lights);
      const repair = engine.repair();
      g.changes = repair.changes;
      g.panel = { kind: "unsolvable", sets, shown: sets.length <= 4 ? sets : odd, chosen: odd[0].index, repair };
      g.pattern = odd[0].presses;
      say(`This board cannot be solved. Changing ${plural(repair.count, "light", "lights")}, marked with a square, makes it solvable: see Answers.`);
    },

    choosePattern(index) {
      g.panel.chosen = index;
      g.pattern = g.panel.sets[index].presses;
      g.changes = null;
    },

    // Changes the fewest lights that make the board solvable, as a set-up.
    applyChanges() {
      const changes = g.panel.repair.changes;
      remember();
      const lights = g.lights.map((light, cell) => light ^ changes[cell]);
      const puzzle = g.puzzle;
      setBoard(g.columns, g.rows, lights, { puzzle });
      g.par = parOf(g.lights);
      say(`Changed ${plural(countOnes(changes), "light", "lights")}: the board can be solved now, par ${g.par}.`);
    },

    hint() {
      Object.assign(g, { pattern: null, changes: null });
      const found = fewest(g.lights);
      if (found.count < 0) {
        game.explain();
      } else if (found.count === 0) {
        g.hint = -1;
        say("All lights are off already.");
      } else {
        g.hint = found.presses.indexOf(1);
        g.focus = g.hint;
        say(
          g.mode === "play"
            ? `Hint: press ${where(g.hint)}.`
            : `Hint: press ${where(g.hint)}, in Play mode (in Set-up a click flips one light).`,
        );
      }
    },

    undo() {
      const last = history.pop();
      if (!last) return;
      useSize(last.columns, last.rows);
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
      say("All lights are off: click lights to set up a board.");
    },

    // A puzzle file's run: its board when it had one, and what the console
    // printed, until the board changes.
    loaded(name, result) {
      if (result.board !== null) {
        game.openBoard(5, 5, result.board.map((digit) => (digit !== 0 ? 1 : 0)), ["Loaded ", { name }, "."]);
      } else {
        forgetShown();
        say({ name }, " was refused; the board is as it was. See what quorvex prints for it, below.");
      }
      g.file = { name, result };
    },

    say,
  };
  return game;
}
