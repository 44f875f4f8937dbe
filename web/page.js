// The wiring: the page's events into the game (model.js), the game onto the
// screen (render.js), the board and its rule into the address (address.js),
// the game and the stats into localStorage (store.js), the timer, the
// dialogs, and files through the console's own reader. No rule of the
// puzzle lives here.

import { dayAddress, readAddress, SHAPES, writeAddress } from "./address.js";
import { startEngine } from "./engine.js";
import { clock, createGame, dayLabel, dayPuzzle, plural, shellWord } from "./model.js";
import { render } from "./render.js";
import { archive, bestKeys, bestStreak, counts, emptyStats, OVER, readStats, recordStart, recordTry, recordWin, shareText, streakNow } from "./store.js";

const SAVED_NAME = "board.txt";
const GAME_KEY = "quorvel-game";
const STATS_KEY = "quorvel-stats";
// Where a kept game that cannot be read is set aside, not lost.
const SET_ASIDE_KEY = "quorvel-game-set-aside";
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const byId = (id) => document.getElementById(id);
const view = {
  room: byId("room"),
  frame: byId("frame"),
  framePadding: 0,
  time: byId("time"),
  dayLabel: byId("day-label"),
  actions: byId("actions"),
  won: byId("won"),
  share: byId("share"),
  wonUndo: byId("won-undo"),
  level: byId("level"),
  exact: byId("exact"),
  // The level or exact number the player chose, kept through sizes that
  // lack it.
  wanted: { level: "medium", presses: 8 },
  tools: byId("tools"),
  drawing: byId("drawing"),
  board: byId("board"),
  moves: byId("moves"),
  par: byId("par"),
  status: byId("status"),
  answers: byId("answers"),
  columns: byId("columns"),
  rows: byId("rows"),
  difficulty: byId("difficulty"),
  newPuzzle: byId("new"),
  scrollNote: byId("scroll-note"),
  zoom: byId("zoom"),
  zoomed: false,
  range: byId("range"),
  modes: [...document.querySelectorAll('input[name="mode"]')],
  undo: byId("undo"),
  solve: byId("solve"),
  save: byId("save"),
  fileNote: byId("file-note"),
  ruleWords: byId("rule-words"),
  setupWords: byId("setup-words"),
  shape: byId("shape"),
  shapeGrid: byId("shape-grid"),
  wrap: byId("wrap"),
  colours: byId("colours"),
  goal: byId("goal"),
  consoleBox: byId("console-box"),
  consoleTitle: byId("console-title"),
  console: byId("console"),
};

let engine = null;
let game = null;
let written = "";
let moduleBytes = null;
let stats = emptyStats();
// The player's settings: sound and vibration on a press (off unless
// chosen), and whether the tutorial was ended.
const SETTINGS_KEY = "quorvel-settings";
let settings = {};
let tutorial = false;
let audio = null;

// A press felt: a short tone made in the page (higher for a win), and a
// short vibration, each only where the player turned it on.
function feel(won) {
  if (settings.vibrate) navigator.vibrate?.(won ? [30, 40, 60] : 12);
  if (!settings.sound) return;
  try {
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const level = audio.createGain();
    const now = audio.currentTime;
    tone.frequency.value = won ? 880 : 440;
    level.gain.setValueAtTime(0.12, now);
    level.gain.exponentialRampToValueAtTime(0.001, now + (won ? 0.4 : 0.08));
    tone.connect(level).connect(audio.destination);
    tone.start(now);
    tone.stop(now + 0.4);
  } catch {
    // No sound to be had here.
  }
}

// The first visit's one small guided puzzle: a 3 x 3 cross of lights that
// the centre's press turns off, the press ringed. It counts for nothing.
function startTutorial() {
  tutorial = true;
  byId("tutorial").hidden = false;
  update(() => {
    game.openBoard(3, 3, Uint8Array.from([0, 1, 0, 1, 1, 1, 0, 1, 0]), ["Welcome! Each press flips a light and the lights beside it. Press the ringed light to turn every light off."]);
    game.state.hint = 4;
    game.state.focus = 4;
  });
}
function endTutorial(skipped) {
  tutorial = false;
  settings.taught = true;
  keep(SETTINGS_KEY, settings);
  byId("tutorial").hidden = true;
  if (skipped) update(() => game.newLevel(view.wanted.level, newSeed(), 5, 5));
  else update(() => game.say("That is the whole game: every board has a par, the fewest presses it needs, and the puzzle of the day is new each day. Next puzzle starts one."));
}


// localStorage may be missing or full, or refuse (a private window): the
// game goes on, kept or not.
function keep(key, value) {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // Nothing kept this time.
  }
}
function kept(key) {
  try {
    return JSON.parse(localStorage.getItem(key) ?? "null");
  } catch {
    return null;
  }
}
const today = () => dayLabel(new Date(Date.now()));

// The day's puzzle of a label, as the score has it: refused before the
// first day and before its own; practice once its result is in; an
// attempt left unfinished goes on with its time and help.
const openDay = (label) => game.dayPuzzle(label, { today: today(), practice: !counts(stats, { day: label }), carried: stats.tries[label] ?? null });


function puzzleText(s) {
  let text = "";
  for (let row = 0; row < s.rows; ++row) text += `${[...s.lights.subarray(row * s.columns, (row + 1) * s.columns)].join(" ")}\n`;
  return text;
}

// What the console box shows: the file's run, or the board saved as a file.
function consoleRun() {
  const s = game.state;
  const took = s.took === null ? [] : [`The page's solver took ${s.took.toFixed(2)} ms for the last Solve. `];
  if (s.file !== null) {
    const { name, result } = s.file;
    return { title: [...took, "quorvex ", { name: shellWord(name) }, ` prints this and ends with exit status ${result.status}:`], output: decoder.decode(result.output) };
  }
  if (s.columns !== 5 || s.rows !== 5) return { title: [...took, "The console program reads 5 x 5 boards only."], output: "" };
  const result = engine.runConsole(encoder.encode(SAVED_NAME), encoder.encode(puzzleText(s)));
  return { title: [...took, `Saved as ${SAVED_NAME}, quorvex ${SAVED_NAME} prints this and ends with exit status ${result.status}:`], output: decoder.decode(result.output) };
}

const actions = {
  chooseAnswer: (i) => update(() => game.chooseAnswer(i)),
  choosePattern: (i) => update(() => game.choosePattern(i)),
  applyChanges: () => update(() => game.applyChanges()),
  walkAnswer: (i) => update(() => (i === 0 ? game.walkAnswer(game.state.panel.walk?.last ?? false) : game.solve())),
  consoleRun,
};

// Every change goes through here: the game changes, then one render, and
// the address and what is kept follow the board. A focused control that
// the render took away, hid or turned off hands the focus on, never to the
// page's body: to the answer in its place, or to the board.
// A change of rule's par still to find is found first (settles false: the
// change of rule's own drawing, which leaves it to the next frame).
function update(change, settles = true) {
  if (settles) game.settlePar();
  const was = document.activeElement;
  const choice = was?.classList.contains("choice") ? [...was.parentElement.children].indexOf(was) : -1;
  change();
  count();
  render(game, view, actions);
  if (game.state.won) byId("won-note").textContent = `Played ${stats.played}, at par ${stats.atPar}, streak ${streakNow(stats, today())}.`;
  // A win's Undo gives way to the game's own, the game's buttons to a
  // win's next steps, and those to the board.
  if (was !== null && was !== document.body && (!was.isConnected || was.disabled || !was.checkVisibility())) {
    const again = choice >= 0 ? view.answers.querySelectorAll(".choice")[choice] : was === view.wonUndo ? view.undo : undefined;
    (again ?? view.board.children[game.state.focus])?.focus();
  }
  const s = game.state;
  // A day's puzzle in play is linked by its day, never by its position.
  written = s.puzzle?.day && s.mode === "play" ? dayAddress(s.puzzle.day) : writeAddress(s.columns, s.rows, s.lights, s.rule);
  // The address is replaced, not added to the history, and quietly: no
  // hashchange comes of it.
  if (location.hash !== written) history.replaceState(null, "", written);
  keep(GAME_KEY, game.save());
  view.solve.dataset.sure = "false";
  view.solve.textContent = "Solve";
}

// The stats follow the game's record: a made puzzle's first move counts it
// played, its win counts once, with its moves, par, time and help; a day's
// attempt is kept as it goes.
function count() {
  const s = game.state;
  const record = s.record;
  if (s.puzzle === null || s.mode !== "play") return;
  let changed = false;
  if (!record.started && s.moves > 0) {
    record.started = true;
    recordStart(stats, s.puzzle);
    changed = true;
  }
  if (s.won && !record.counted && s.moves > 0) {
    record.counted = true;
    const keys = bestKeys(s.puzzle, s.columns, s.rows, writeAddress(1, 1, new Uint8Array(1), s.rule).slice(5));
    const day = s.puzzle.day ?? null;
    recordWin(stats, { moves: s.moves, par: s.par, proven: s.parProven, time: record.time, helped: record.helped, day, onDay: day === today(), keys });
    changed = true;
  } else if (s.puzzle.day && !s.won && record.started && counts(stats, s.puzzle)) {
    recordTry(stats, s.puzzle.day, record, today());
    changed = true;
  }
  if (changed) keep(STATS_KEY, stats);
}

// The address of a kept game, as update() wrote it; null for one that
// cannot be read.
function keptAddress(saved) {
  try {
    const now = saved.now;
    return now.puzzle?.day && now.mode === "play" ? dayAddress(now.puzzle.day) : writeAddress(now.columns, now.rows, Uint8Array.from(String(now.lights), Number), now.rule);
  } catch {
    return null;
  }
}

// The timer counts while the page is seen, in Play, until the win.
let ticked = Date.now();
let seen = document.visibilityState === "visible";
// The time is kept as it counts, so that a reload goes on from it.
function tick() {
  const now = Date.now();
  if (game !== null && seen) {
    const was = game.state.record.time;
    game.tick(now - ticked);
    view.time.textContent = clock(game.state.record.time);
    if (Math.floor(game.state.record.time / 1000) !== Math.floor(was / 1000)) {
      keep(GAME_KEY, game.save());
      if (game.state.puzzle?.day && game.state.record.started && counts(stats, game.state.puzzle)) {
        recordTry(stats, game.state.puzzle.day, game.state.record, today());
        keep(STATS_KEY, stats);
      }
    }
  }
  ticked = now;
  seen = document.visibilityState === "visible";
}

// The focus on a light, and the light wholly in view in the frame (a
// focus's own scrolling can leave its edge under the frame's).
function focusLight(cell) {
  const button = view.board.children[cell];
  if (!button) return;
  button.focus({ preventScroll: true });
  button.scrollIntoView({ block: "nearest", inline: "nearest" });
}

function newSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// The address opened: a board, a day's puzzle, or on the first opening
// nothing, where the game kept from the last visit goes on (or a new
// puzzle starts). The game kept goes on too where the address is its own.
function openAddress(initial) {
  if (!initial && location.hash === written) return;
  const board = readAddress(location.hash);
  if (initial) {
    const saved = kept(GAME_KEY);
    if (saved !== null && (board === "none" || location.hash === keptAddress(saved))) {
      if (game.restore(saved)) {
        view.wanted.level = game.state.puzzle?.level ?? view.wanted.level;
        update(() => {});
        return;
      }
      // A game the page cannot read is kept apart, and said so: the page
      // starts all the same.
      keep(SET_ASIDE_KEY, saved);
      keep(GAME_KEY, null);
      update(() => {
        if (board === "none" || board?.day === undefined) game.newLevel(view.wanted.level, newSeed(), 5, 5);
        else openDay(board.day);
        game.say("The game kept from your last visit could not be read by this version of the page; it is set aside, and here is a new puzzle.");
      });
      return;
    }
  }
  if (board === null) {
    update(() => {
      if (initial) game.newLevel(view.wanted.level, newSeed(), 5, 5);
      game.say(initial ? "The address after # holds no board this page can read, so here is a new puzzle." : "The address after # holds no board this page can read; the board is as it was.");
    });
    return;
  }
  if (board === "none") {
    if (initial) update(() => game.newLevel(view.wanted.level, newSeed(), 5, 5));
    return;
  }
  if (board.day) {
    update(() => {
      if (openDay(board.day) || !initial) return;
      // Refused on opening: the words say why, over today's puzzle.
      const refused = game.state.message;
      openDay(today());
      game.say(...refused, " Here is today's puzzle.");
    });
    return;
  }
  update(() => game.openBoard(board.columns, board.rows, board.lights, ["The board from the address."], board.rule));
}

// The day's result: shared where the browser can (the Web Share API), else
// put on the clipboard; shown in the stats dialog either way.
// The result shared is the day's, its first finished attempt, whatever
// game is in play; its link is the day's address.
function dayLink(label) {
  const served = location.protocol === "http:" || location.protocol === "https:";
  return `${served ? location.href.split("#")[0] : "quorvex.html"}${dayAddress(label)}`;
}
async function shareResult() {
  const s = game.state;
  const result = s.puzzle?.day ? stats.days[s.puzzle.day] : undefined;
  if (!result) return;
  const text = shareText({ number: dayPuzzle(s.puzzle.day).number, day: s.puzzle.day, ...result }, dayLink(s.puzzle.day));
  showStats(text);
  const note = byId("share-note");
  try {
    if (navigator.share) {
      await navigator.share({ text });
      note.textContent = "Shared.";
    } else {
      await navigator.clipboard.writeText(text);
      note.textContent = "Copied to the clipboard.";
    }
  } catch {
    note.textContent = "Select the text above to copy it.";
  }
}

// The stats dialog: the numbers, the moves over par, the streak and the
// bests of the game in play; the day's result when there is one to share.
function showStats(text = null) {
  const s = game.state;
  const body = byId("stats-body");
  const number = (label, value) => {
    const group = document.createElement("div");
    group.append(Object.assign(document.createElement("dt"), { textContent: label }), Object.assign(document.createElement("dd"), { textContent: String(value) }));
    return group;
  };
  const numbers = document.createElement("dl");
  numbers.className = "numbers";
  numbers.append(number("Played", stats.played), number("Won at par", stats.atPar), number("Streak of days", streakNow(stats, today())), number("Best streak", bestStreak(stats)));
  const bars = document.createElement("ol");
  bars.className = "bars";
  bars.setAttribute("aria-label", "Wins by moves over par");
  const top = Math.max(1, ...stats.over, stats.helped);
  const rows = [...stats.over.map((n, i) => [i === 0 ? "At par" : i === OVER - 1 ? `+${i} or more` : `+${i}`, n]), ["With help", stats.helped]];
  for (const [label, n] of rows) {
    const row = document.createElement("li");
    const bar = Object.assign(document.createElement("b"), { textContent: String(n) });
    bar.style.width = `${Math.max(8, (100 * n) / top)}%`;
    row.append(Object.assign(document.createElement("span"), { textContent: label }), bar);
    bars.append(row);
  }
  const best = bestKeys(s.puzzle, s.columns, s.rows, writeAddress(1, 1, new Uint8Array(1), s.rule).slice(5))
    .filter((key) => stats.best[key] !== undefined)
    .map((key) => `Best on ${key.startsWith("day ") ? `the day's puzzle, ${key.slice(4)}` : `this level and size`}: ${plural(stats.best[key], "move", "moves")}, in ${clock(stats.bestTime[key] ?? 0)}.`);
  const line = (words) => Object.assign(document.createElement("p"), { textContent: words });
  // The days won, newest first, each a link to its puzzle; those won on
  // another date than their own are the archive's, apart from the streak.
  const days = document.createElement("ul");
  days.className = "days";
  for (const day of archive(stats).slice(0, 14)) {
    const item = document.createElement("li");
    const link = Object.assign(document.createElement("a"), { href: dayAddress(day.label), textContent: day.label });
    const against = day.moves <= day.par ? "at par" : `par +${day.moves - day.par}`;
    item.append(link, ` ${plural(day.moves, "move", "moves")}, ${against}, ${clock(day.time)}${day.onDay ? "" : ", from the archive"}`);
    days.append(item);
  }
  const past = archive(stats).filter((day) => !day.onDay).length;
  const notes = [...(stats.note ? [stats.note] : []), `The next day's puzzle in ${untilTomorrow()}.`];
  body.replaceChildren(
    numbers,
    Object.assign(document.createElement("h3"), { textContent: "Wins, by moves over par" }),
    bars,
    ...best.map(line),
    Object.assign(document.createElement("h3"), { textContent: "Days won" }),
    ...(days.children.length > 0 ? [days] : []),
    line(`${plural(past, "day", "days")} won from the archive, apart from the streak. Any day since the first can be played by its address, #day= and its date.`),
    ...notes.map(line),
  );
  byId("share-box").hidden = text === null;
  byId("share-text").textContent = text ?? "";
  if (text === null) byId("share-note").textContent = "";
  byId("forget").dataset.sure = "false";
  byId("forget").textContent = "Forget my games and stats";
  byId("stats-share").hidden = !(s.puzzle?.day && stats.days[s.puzzle.day]) || text !== null;
  const dialog = byId("stats");
  if (!dialog.open) dialog.showModal();
}

// The time to the next day's puzzle, at the player's midnight, as h:mm:ss.
function untilTomorrow() {
  const now = new Date(Date.now());
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  return clock(Math.max(0, midnight - now));
}

// Runs in a worker of its own: the console's reading of one file, pulled a
// slice at a time, so that a file of any size gets the console's answer and
// the page is never kept waiting.
function readInWorker() {
  const SLICE = 1 << 20;
  onmessage = async ({ data }) => {
    const engine = await startEngine(data.module);
    const { file } = data;
    const reader = new FileReaderSync();
    let slice = new Uint8Array(0);
    let used = 0;
    let at = 0;
    let told = 0;
    const result = engine.runConsole(data.name, null, true, (capacity) => {
      if (used === slice.length) {
        slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(at, at + SLICE)));
        at += slice.length;
        used = 0;
        if (at - told >= 32 * SLICE) {
          told = at;
          postMessage({ progress: at / file.size });
        }
      }
      const piece = slice.subarray(used, used + capacity);
      used += piece.length;
      return piece;
    });
    postMessage({ result });
  };
}

let workerSource = null;
let reading = null; // the worker of the latest load; an earlier one is ended

function loadFile(file, others) {
  reading?.terminate();
  workerSource ??= URL.createObjectURL(new Blob([`${startEngine}\n(${readInWorker})();`], { type: "text/javascript" }));
  const worker = new Worker(workerSource);
  reading = worker;
  const extra = others > 0 ? ` (${plural(others, "other file was", "other files were")} dropped with it; one is read at a time.)` : "";
  worker.onmessage = ({ data }) => {
    if (data.progress !== undefined) {
      update(() => game.say("Reading ", { name: file.name }, `: ${Math.floor(100 * data.progress)}%...`));
      return;
    }
    worker.terminate();
    reading = null;
    if (data.result === null) {
      update(() => game.say("That file's name is too long for the console program."));
      return;
    }
    update(() => {
      game.loaded(file.name, data.result);
      if (extra) game.say(...game.state.message, extra);
    });
  };
  worker.onerror = (event) => {
    event.preventDefault();
    worker.terminate();
    update(() => game.say({ name: file.name }, " could not be read."));
  };
  worker.postMessage({ module: moduleBytes, file, name: encoder.encode(file.name) });
}

function saveBoard() {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([puzzleText(game.state)], { type: "text/plain" }));
  link.download = SAVED_NAME;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  update(() => game.say(`Saved as ${SAVED_NAME}.`));
}

// Arrow keys from the light that has the focus.
function moveFocus(key) {
  const s = game.state;
  const column = s.focus % s.columns;
  const row = Math.floor(s.focus / s.columns);
  const to = {
    ArrowLeft: [Math.max(column - 1, 0), row],
    ArrowRight: [Math.min(column + 1, s.columns - 1), row],
    ArrowUp: [column, Math.max(row - 1, 0)],
    ArrowDown: [column, Math.min(row + 1, s.rows - 1)],
    Home: [0, row],
    End: [s.columns - 1, row],
  }[key];
  if (!to) return false;
  s.focus = to[1] * s.columns + to[0];
  for (const button of view.board.children) button.tabIndex = -1;
  view.board.children[s.focus].tabIndex = 0;
  focusLight(s.focus);
  return true;
}

function listen() {
  const on = (id, handler) => byId(id).addEventListener("click", handler);
  view.board.addEventListener("click", (event) => {
    const button = event.target.closest("button.light");
    if (!button) return;
    view.pressed = true;
    update(() => game.act(Number(button.dataset.cell)));

    feel(game.state.won);
    if (game.state.won && tutorial) endTutorial(false);
  });
  for (const [id, name] of [["sound", "sound"], ["vibrate", "vibrate"]]) {
    byId(id).checked = settings[name] === true;
    byId(id).addEventListener("change", () => {
      settings[name] = byId(id).checked;
      keep(SETTINGS_KEY, settings);
      if (name === "sound") feel(false);
    });
  }
  on("tutorial-skip", () => endTutorial(true));
  view.board.addEventListener("focusin", (event) => {
    if (event.target.classList.contains("light")) game.state.focus = Number(event.target.dataset.cell);
  });
  view.board.addEventListener("keydown", (event) => {
    if (moveFocus(event.key)) event.preventDefault();
  });
  const newOne = () =>
    update(() => (view.wanted.level === "exact" ? game.newPuzzle(Number(view.difficulty.value), newSeed()) : game.newLevel(view.wanted.level, newSeed())));
  on("new", newOne);
  on("next", newOne);
  view.level.addEventListener("change", () => {
    view.wanted.level = view.level.value;
    render(game, view, actions);
  });
  view.difficulty.addEventListener("change", () => {
    const presses = Math.round(Number(view.difficulty.value));
    if (presses >= 1) view.wanted.presses = presses;
    render(game, view, actions);
  });
  on("day", () => update(() => openDay(today())));
  on("share", shareResult);
  on("stats-share", shareResult);
  on("stats-open", () => showStats());
  on("won-stats", () => showStats());
  // Forgetting takes a second press, the button saying so after the first.
  const forget = byId("forget");
  on("forget", () => {
    if (forget.dataset.sure !== "true") {
      forget.dataset.sure = "true";
      forget.textContent = "Press again to forget them";
      return;
    }
    stats = emptyStats();
    keep(STATS_KEY, null);
    keep(GAME_KEY, null);
    showStats();
  });
  // The rule's words are hidden on a phone; How to play says them too,
  // under a rule of its own (the plain one it tells already).
  on("help-open", () => {
    byId("help-rule").hidden = game.state.plain;
    byId("help-rule").textContent = `Under this board's rule: ${view.ruleWords.textContent}`;
    byId("help").showModal();
  });
  // Zoomed, the board scrolls, and the focused light is kept in view.
  on("zoom", () => {
    view.zoomed = !view.zoomed;
    render(game, view, actions);
    view.board.children[game.state.focus]?.scrollIntoView({ block: "nearest", inline: "nearest" });
  });
  on("help-close", () => byId("help").close());
  on("stats-close", () => byId("stats").close());
  // More opens the panel (below the game on a phone, which scrolls to it);
  // its first button closes it and brings the game back into view.
  const showTools = (open) => {
    view.tools.hidden = !open;
    byId("more").setAttribute("aria-expanded", String(open));
    byId("main").classList.toggle("open", open);
    render(game, view, actions);
    if (open) view.tools.scrollIntoView({ block: "nearest" });
  };
  on("more", () => showTools(view.tools.hidden));
  on("less", () => {
    showTools(false);
    window.scrollTo(0, 0);
    byId("more").focus();
  });
  // Solve counts as help for the whole game: it asks once before it shows
  // the answer of a game not yet helped by it.
  on("solve", () => {
    const s = game.state;
    if (!s.record.helped.solved && view.solve.dataset.sure !== "true" && !s.lights.every((light) => light === s.rule.goal)) {
      view.solve.dataset.sure = "true";
      view.solve.textContent = "Sure? Solve";
      game.say("Solve shows every press, and the game counts as helped. Press Solve again to see them.");
      render(game, view, actions);
      return;
    }
    update(() => game.solve());
  });
  // Keys for the game's buttons: U undo, H hint, N a new puzzle (none
  // while typing in a control, or with a modifier).
  document.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey || event.target.closest?.("input, select, textarea, dialog")) return;
    const button = { u: "undo", h: "hint", n: game.state.won ? "next" : "new" }[event.key.toLowerCase()];
    if (!button) return;
    event.preventDefault();
    byId(button).click();
  });
  on("hint", () => {
    update(() => game.hint());
    if (game.state.hint >= 0) focusLight(game.state.hint);
  });
  const undo = (event) => {
    if (event.currentTarget.getAttribute("aria-disabled") !== "true") update(() => game.undo());
  };
  on("undo", undo);
  on("won-undo", undo);
  on("reset", () => update(() => game.reset()));
  on("clear", () => update(() => game.clear()));
  on("save", saveBoard);
  for (const radio of view.modes) radio.addEventListener("change", () => update(() => game.setMode(radio.value)));
  const resize = () => update(() => game.resize(Number(view.columns.value), Number(view.rows.value)));
  view.columns.addEventListener("change", resize);
  view.rows.addEventListener("change", resize);
  // The rule's controls: each change is a new rule, read off all of them.
  const ruleFrom = (shape) => ({ shape, wrap: view.wrap.checked, colours: Number(view.colours.value), goal: Math.min(Number(view.goal.value), Number(view.colours.value) - 1) });
  const drawn = () => [...view.shapeGrid.children].reduce((shape, box) => shape + (box.checked ? 2 ** Number(box.dataset.bit) : 0), 0);
  // A change of rule is three steps, each in a frame of its own, so that
  // none makes a long one: the module builds the rule's system; the board
  // is drawn under it; its par is found (each a few to tens of ms at 20 x
  // 20).
  const afterFrame = (step) => requestAnimationFrame(() => setTimeout(step, 0));
  const changeRule = (shape) => {
    if (!game.setRule(ruleFrom(shape), { later: true })) {
      update(() => game.say("A shape needs at least one cell."));
      return;
    }
    afterFrame(() => {
      update(() => {}, false);
      afterFrame(() => {
        if (game.state.parLater !== null) update(() => {});
      });
    });
  };
  // "Drawn below" shows the boxes with the shape as it is; the rule
  // changes when a box does.
  view.shape.addEventListener("change", () => {
    const named = Object.hasOwn(SHAPES, view.shape.value);
    game.drawShape(!named);
    if (named) changeRule(SHAPES[view.shape.value]);
    else update(() => {});
  });
  view.shapeGrid.addEventListener("change", () => changeRule(drawn()));
  for (const control of [view.wrap, view.colours, view.goal]) control.addEventListener("change", () => changeRule(game.state.rule.shape));
  view.consoleBox.addEventListener("toggle", () => update(() => {}));
  byId("file").addEventListener("change", (event) => {
    const files = event.target.files;
    if (files.length > 0) loadFile(files[0], files.length - 1);
    event.target.value = "";
  });
  // A file dropped anywhere on the page is loaded, never opened in its place.
  const main = byId("main");
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    main.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) main.classList.remove("dragging");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    main.classList.remove("dragging");
    const files = event.dataTransfer.files;
    if (files.length > 0) loadFile(files[0], files.length - 1);
  });
  window.addEventListener("hashchange", () => openAddress(false));
  // A new size of the board's room, from any change of the window, draws
  // the lights anew, and only that: the address may be one just typed,
  // which its hashchange is still to open.
  new ResizeObserver(() => render(game, view, actions)).observe(view.room);
  setInterval(tick, 1000);
  document.addEventListener("visibilitychange", tick);
  // Leaving the page keeps the time to the last moment.
  window.addEventListener("pagehide", () => {
    tick();
    keep(GAME_KEY, game.save());
  });
}

// The page's start, from web/start.js, with the module's bytes.
export async function start(bytes) {
  for (const select of [view.columns, view.rows]) {
    for (let side = 1; side <= 20; ++side) select.add(new Option(String(side), String(side)));
  }
  for (let colours = 2; colours <= 9; ++colours) view.colours.add(new Option(String(colours), String(colours)));
  // The drawn shape: a box for each cell of the 5 x 5 window round the
  // button, named by where it lies from the button.
  const away = (offset, before, after) => (offset === 0 ? "" : `${Math.abs(offset)} ${offset < 0 ? before : after}`);
  for (let bit = 0; bit < 25; ++bit) {
    const box = document.createElement("input");
    box.type = "checkbox";
    box.dataset.bit = bit;
    const where = [away(Math.floor(bit / 5) - 2, "up", "down"), away((bit % 5) - 2, "left", "right")].filter((part) => part !== "").join(", ");
    box.setAttribute("aria-label", where === "" ? "The button's own light" : where);
    if (bit === 12) box.className = "own";
    view.shapeGrid.append(box);
  }
  try {
    moduleBytes = bytes;
    engine = await startEngine(moduleBytes);
  } catch (error) {
    view.status.textContent = `This browser cannot run the page's solver (WebAssembly): ${error.message}`;
    return;
  }
  // The frame's and the board's padding on both sides, and their borders.
  const padding = (element) => 2 * (parseFloat(getComputedStyle(element).paddingLeft) + parseFloat(getComputedStyle(element).borderLeftWidth));
  view.framePadding = padding(view.frame) + padding(view.board);
  game = createGame(engine);
  stats = readStats(kept(STATS_KEY));
  settings = { ...kept(SETTINGS_KEY) };
  listen();
  // A first visit, with nothing kept and no board in the address, starts
  // with the tutorial; once ended or skipped, it is never shown again.
  if (settings.taught !== true && kept(GAME_KEY) === null && kept(STATS_KEY) === null && readAddress(location.hash) === "none") startTutorial();
  else openAddress(true);
  // Served over http(s), the page can be installed and kept for offline
  // use: its manifest and service worker lie beside it. From the disk
  // nothing is asked for.
  if (location.protocol === "http:" || location.protocol === "https:") {
    document.head.append(Object.assign(document.createElement("link"), { rel: "manifest", href: "quorvex.webmanifest" }));
    navigator.serviceWorker?.register("sw.js").catch(() => {});
  }
  requestAnimationFrame(() => {
    performance.mark("quorvex-board-drawn");
    document.body.dataset.ready = "true";
  });
}

