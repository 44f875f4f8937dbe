// The page: draws the board as buttons, keeps the moves and their undo, and
// shows what the module works out. Every rule of the puzzle (a press, the
// answers, why a board cannot be solved, reading a file) is the module's.

const MAX_SIDE = 20;
const FIVE = 5;
const SAVED_NAME = "board.txt";
const HISTORY_LIMIT = 500;

const page = {
  board: document.getElementById("board"),
  moves: document.getElementById("moves"),
  status: document.getElementById("status"),
  answers: document.getElementById("answers"),
  columns: document.getElementById("columns"),
  rows: document.getElementById("rows"),
  file: document.getElementById("file"),
  console: document.getElementById("console"),
  consoleTitle: document.getElementById("console-title"),
  save: document.getElementById("save"),
  undo: document.getElementById("undo"),
};

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let engine = null;
const state = {
  columns: FIVE,
  rows: FIVE,
  lights: new Uint8Array(FIVE * FIVE),
  start: new Uint8Array(FIVE * FIVE), // the board as set up, for Reset
  moves: 0,
  marks: null, // presses shown on the board, or null
  pattern: null, // a press set that changes nothing, laid over the board
  hint: -1,
  nullity: 2, // independent press sets that change nothing at this size
  focus: 0,
  file: null, // { name, result } of a loaded file, until the board changes
};
const history = [];
let writtenHash = "";

function decodeModule(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) {
    bytes[i] = raw.charCodeAt(i);
  }
  return bytes;
}

const cellCount = () => state.columns * state.rows;
const isFive = () => state.columns === FIVE && state.rows === FIVE;
const mode = () => document.querySelector('input[name="mode"]:checked').value;
const countOnes = (cells) => cells.reduce((sum, cell) => sum + (cell ? 1 : 0), 0);
const where = (cell) =>
  `row ${Math.floor(cell / state.columns) + 1}, column ${(cell % state.columns) + 1}`;
const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;

function say(text) {
  page.status.textContent = text;
}

// --- The board on the screen --------------------------------------------

function buildBoard() {
  page.board.replaceChildren();
  page.board.style.setProperty("--columns", state.columns);
  page.board.setAttribute("aria-label", `Board, ${state.columns} columns by ${state.rows} rows`);
  for (let cell = 0; cell < cellCount(); ++cell) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "light";
    button.dataset.cell = cell;
    page.board.append(button);
  }
  state.focus = Math.min(state.focus, cellCount() - 1);
}

function drawBoard() {
  const buttons = page.board.children;
  for (let cell = 0; cell < buttons.length; ++cell) {
    const button = buttons[cell];
    const lit = state.lights[cell] !== 0;
    const marked = state.marks !== null && state.marks[cell] !== 0;
    const under = state.pattern !== null && state.pattern[cell] !== 0;
    button.classList.toggle("lit", lit);
    button.classList.toggle("marked", marked);
    button.classList.toggle("pattern", under);
    button.classList.toggle("hint", cell === state.hint);
    button.tabIndex = cell === state.focus ? 0 : -1;
    let name = `${where(cell)[0].toUpperCase()}${where(cell).slice(1)}, ${lit ? "lit" : "dark"}`;
    if (marked) name += ", press";
    if (under) name += ", in the pattern";
    if (cell === state.hint) name += ", hint";
    button.setAttribute("aria-label", name);
  }
  page.moves.textContent = String(state.moves);
  page.undo.disabled = history.length === 0;
  page.save.disabled = !isFive();
  writeHash();
  showConsole();
}

// --- Changes, and their undo ---------------------------------------------

function snapshot() {
  return {
    columns: state.columns,
    rows: state.rows,
    lights: state.lights.slice(),
    start: state.start.slice(),
    moves: state.moves,
    marks: state.marks && state.marks.slice(),
  };
}

function remember() {
  history.push(snapshot());
  if (history.length > HISTORY_LIMIT) history.shift();
}

function forgetShown() {
  state.marks = null;
  state.pattern = null;
  state.hint = -1;
  state.file = null;
  page.answers.replaceChildren(paragraph("Press Solve to see the fewest presses, or Hint for the next one."));
}

function useSize(columns, rows) {
  if (columns !== state.columns || rows !== state.rows) {
    state.nullity = engine.setSize(columns, rows);
    state.columns = columns;
    state.rows = rows;
    buildBoard();
  }
  page.columns.value = String(columns);
  page.rows.value = String(rows);
}

// Puts a whole board in play as the one set up: a size change, a file, a
// random board, the address, Clear.
function setBoard(columns, rows, lights) {
  useSize(columns, rows);
  engine.setLights(lights);
  state.lights = engine.lights();
  state.start = state.lights.slice();
  state.moves = 0;
  forgetShown();
}

function act(cell) {
  const column = cell % state.columns;
  const row = Math.floor(cell / state.columns);
  remember();
  state.hint = -1;
  state.pattern = null;
  if (mode() === "setup") {
    engine.flip(column, row);
    state.lights = engine.lights();
    state.start = state.lights.slice();
    forgetShown();
    say("");
  } else {
    engine.press(column, row);
    state.lights = engine.lights();
    state.moves += 1;
    // The marks stay an answer for the board as it now is: a press done is
    // a press no longer needed, and one pressed by mistake must be undone.
    if (state.marks !== null) state.marks[cell] ^= 1;
    state.file = null;
    if (countOnes(state.lights) === 0) {
      say(`Solved in ${plural(state.moves, "move", "moves")}.`);
    } else {
      say("");
    }
  }
  drawBoard();
}

function undo() {
  const last = history.pop();
  if (!last) return;
  useSize(last.columns, last.rows);
  engine.setLights(last.lights);
  state.lights = engine.lights();
  state.start = last.start;
  state.moves = last.moves;
  forgetShown();
  state.marks = last.marks;
  say("Undone.");
  drawBoard();
}

function reset() {
  remember();
  engine.setLights(state.start);
  state.lights = engine.lights();
  state.moves = 0;
  forgetShown();
  say("Back to the board as it was set up.");
  drawBoard();
}

function clearBoard() {
  remember();
  setBoard(state.columns, state.rows, new Uint8Array(cellCount()));
  say("All lights are off.");
  drawBoard();
}

// Presses a random half of the buttons on a dark board, so that it can
// always be solved.
function randomBoard() {
  remember();
  const choice = new Uint8Array(cellCount());
  do {
    crypto.getRandomValues(choice);
    engine.setLights(new Uint8Array(cellCount()));
    choice.forEach((value, cell) => {
      if (value & 1) engine.press(cell % state.columns, Math.floor(cell / state.columns));
    });
  } while (countOnes(engine.lights()) === 0);
  setBoard(state.columns, state.rows, engine.lights());
  say("A random board that can be solved.");
  drawBoard();
}

// --- Answers -------------------------------------------------------------

function paragraph(text) {
  const p = document.createElement("p");
  p.textContent = text;
  return p;
}

function choiceButton(label, onChoose) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "choice";
  button.textContent = label;
  button.setAttribute("aria-pressed", "false");
  button.addEventListener("click", () => {
    for (const other of button.parentElement.querySelectorAll("button")) {
      other.setAttribute("aria-pressed", String(other === button));
    }
    onChoose();
    drawBoard();
  });
  return button;
}

function solve() {
  state.hint = -1;
  state.pattern = null;
  const began = performance.now();
  const fewest = engine.solve();
  const five = isFive() ? engine.fiveAnswers() : null;
  const took = performance.now() - began;
  performance.measure("quorvex-solve", { start: began, end: began + took });
  page.answers.replaceChildren();
  if (fewest.count < 0) {
    explainUnsolvable();
    drawBoard();
    return;
  }
  state.marks = fewest.presses;
  page.answers.append(
    paragraph(`The fewest presses: ${fewest.count}, ringed on the board. In Play mode, press them in any order.`),
  );
  if (five !== null) {
    const list = document.createElement("div");
    list.className = "choices";
    list.setAttribute("role", "group");
    list.setAttribute("aria-label", "The four answers");
    five.answers.forEach((answer, i) => {
      const notes = [];
      if (i === 0) notes.push("the quick answer, which the console prints");
      if (i === five.fewest) notes.push("the fewest");
      const label = `Answer ${i + 1}: ${plural(countOnes(answer), "press", "presses")}${
        notes.length ? ` (${notes.join("; ")})` : ""
      }`;
      const button = choiceButton(label, () => {
        state.marks = answer.slice();
      });
      if (i === five.fewest) button.setAttribute("aria-pressed", "true");
      list.append(button);
    });
    page.answers.append(paragraph("Every 5 x 5 board that can be solved has four answers:"), list);
  } else {
    const nullity = state.nullity;
    page.answers.append(
      paragraph(
        nullity === 0
          ? "This size has one answer for every board."
          : `Boards of this size that can be solved have ${2 ** nullity} answers each; this is one with the fewest presses.`,
      ),
    );
  }
  page.answers.append(paragraph(`Worked out in ${took.toFixed(2)} ms.`));
  say(`Solved: ${plural(fewest.count, "press", "presses")} marked.`);
  drawBoard();
}

// Why there is no answer: some press set that changes nothing covers an odd
// number of lit cells, and every press keeps that number's parity.
function explainUnsolvable() {
  state.marks = null;
  const nullity = state.nullity;
  const sets = [];
  for (let i = 0; i < nullity; ++i) sets.push({ index: i, ...engine.quiet(i) });
  const odd = sets.filter((set) => set.common % 2 === 1);
  page.answers.append(
    paragraph(
      "This board cannot be solved. Pressing every button of a pattern below changes nothing, " +
        "so each press flips an even number of the pattern's lights: the number of lit cells " +
        "under a pattern stays odd or even for ever. A dark board has none, an even number; " +
        "under the patterns marked odd, this board has an odd number.",
    ),
  );
  const shown = sets.length <= 4 ? sets : odd;
  const list = document.createElement("div");
  list.className = "choices";
  list.setAttribute("role", "group");
  list.setAttribute("aria-label", "Patterns that change nothing");
  shown.forEach((set) => {
    // On 5 x 5 these are the guide's patterns A and B, in its order.
    const name = isFive() ? `Pattern ${"AB"[set.index]}` : `Pattern ${set.index + 1}`;
    const label = `${name}: ${plural(set.common, "lit cell", "lit cells")} under it (${
      set.common % 2 === 1 ? "odd" : "even"
    })`;
    const button = choiceButton(label, () => {
      state.pattern = set.presses;
    });
    list.append(button);
  });
  if (sets.length > 4) {
    page.answers.append(
      paragraph(`This size has ${nullity} such patterns; the ${odd.length} with an odd count are listed.`),
    );
  }
  page.answers.append(list);
  state.pattern = odd[0].presses;
  const first = [...list.children][shown.indexOf(odd[0])];
  first.setAttribute("aria-pressed", "true");
  say("This board cannot be solved: see why under Answers.");
}

function hint() {
  state.pattern = null;
  const fewest = engine.solve();
  if (fewest.count < 0) {
    page.answers.replaceChildren();
    explainUnsolvable();
  } else if (fewest.count === 0) {
    state.hint = -1;
    say("All lights are off already.");
  } else {
    state.hint = fewest.presses.indexOf(1);
    state.focus = state.hint;
    say(`Hint: press ${where(state.hint)}.`);
  }
  drawBoard();
  if (state.hint >= 0) page.board.children[state.hint].focus();
}

// --- Puzzle files and the console ----------------------------------------

function puzzleText() {
  let text = "";
  for (let row = 0; row < state.rows; ++row) {
    const cells = [...state.lights.subarray(row * state.columns, (row + 1) * state.columns)];
    text += `${cells.join(" ")}\n`;
  }
  return text;
}

function showConsole() {
  page.console.hidden = state.file === null && !isFive();
  if (state.file !== null) {
    const { name, result } = state.file;
    page.consoleTitle.textContent = `quorvex ${name} prints this and ends with exit status ${result.status}:`;
    page.console.textContent = decoder.decode(result.output);
    return;
  }
  if (!isFive()) {
    page.consoleTitle.textContent = "The console program reads 5 x 5 boards only.";
    page.console.textContent = "";
    return;
  }
  const result = engine.runConsole(encoder.encode(SAVED_NAME), encoder.encode(puzzleText()));
  page.consoleTitle.textContent = `For this board saved as ${SAVED_NAME}, quorvex ${SAVED_NAME} prints this and ends with exit status ${result.status}:`;
  page.console.textContent = decoder.decode(result.output);
}

function saveBoard() {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([puzzleText()], { type: "text/plain" }));
  link.download = SAVED_NAME;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  say(`Saved as ${SAVED_NAME}.`);
}

// The reader stops after five rows, so most files are read from their start
// alone; a longer start is read only while the reader asks for more.
async function loadFile(file) {
  const name = encoder.encode(file.name);
  let length = 65536;
  let result = null;
  try {
    for (;;) {
      const bytes = new Uint8Array(await file.slice(0, length).arrayBuffer());
      result = engine.runConsole(name, bytes, length >= file.size);
      if (result === null || !result.ranOut) break;
      length *= 4;
    }
  } catch {
    say(`${file.name} could not be read.`);
    return;
  }
  if (result === null) {
    say("That file's name is too long for the console program.");
    return;
  }
  remember();
  if (result.board !== null) {
    setBoard(FIVE, FIVE, result.board.map((digit) => (digit !== 0 ? 1 : 0)));
    say(`Loaded ${file.name}.`);
  } else {
    forgetShown();
    say(`${file.name} was refused; the board is as it was.`);
  }
  state.file = { name: file.name, result };
  drawBoard();
}

// --- The address ---------------------------------------------------------

function hashText() {
  const rows = [];
  for (let row = 0; row < state.rows; ++row) {
    rows.push(state.lights.subarray(row * state.columns, (row + 1) * state.columns).join(""));
  }
  return `#${state.columns}x${state.rows}-${rows.join("-")}`;
}

function writeHash() {
  writtenHash = hashText();
  if (location.hash !== writtenHash) location.replace(writtenHash);
}

// "#CxR-row-row-...": C columns and R rows, each row its lights as 0 and 1.
function readHash(hash) {
  const found = /^#(\d{1,2})x(\d{1,2})((?:-[01]*)*)$/.exec(hash);
  if (!found) return null;
  const columns = Number(found[1]);
  const rows = Number(found[2]);
  if (columns < 1 || columns > MAX_SIDE || rows < 1 || rows > MAX_SIDE) return null;
  const lines = found[3] === "" ? [] : found[3].slice(1).split("-");
  if (lines.length > rows || lines.some((line) => line.length !== columns)) return null;
  const lights = new Uint8Array(columns * rows);
  lines.forEach((line, row) => {
    for (let column = 0; column < columns; ++column) lights[row * columns + column] = line[column] === "1" ? 1 : 0;
  });
  return { columns, rows, lights };
}

function openHash() {
  if (location.hash === writtenHash) return;
  const board = readHash(location.hash);
  if (board === null) {
    if (location.hash !== "" && location.hash !== "#") {
      say("The address after # holds no board this page can read, so it starts dark.");
    }
    return;
  }
  if (history.length > 0 || countOnes(state.lights) > 0) remember();
  setBoard(board.columns, board.rows, board.lights);
  say("The board from the address.");
  drawBoard();
}

// --- Input ---------------------------------------------------------------

function moveFocus(key) {
  const column = state.focus % state.columns;
  const row = Math.floor(state.focus / state.columns);
  const moves = {
    ArrowLeft: [Math.max(column - 1, 0), row],
    ArrowRight: [Math.min(column + 1, state.columns - 1), row],
    ArrowUp: [column, Math.max(row - 1, 0)],
    ArrowDown: [column, Math.min(row + 1, state.rows - 1)],
    Home: [0, row],
    End: [state.columns - 1, row],
  };
  if (!(key in moves)) return false;
  const [toColumn, toRow] = moves[key];
  state.focus = toRow * state.columns + toColumn;
  for (const button of page.board.children) button.tabIndex = -1;
  page.board.children[state.focus].tabIndex = 0;
  page.board.children[state.focus].focus();
  return true;
}

function listen() {
  page.board.addEventListener("click", (event) => {
    const button = event.target.closest("button.light");
    if (!button) return;
    state.focus = Number(button.dataset.cell);
    act(state.focus);
  });
  page.board.addEventListener("keydown", (event) => {
    if (moveFocus(event.key)) event.preventDefault();
  });
  document.getElementById("solve").addEventListener("click", solve);
  document.getElementById("hint").addEventListener("click", hint);
  page.undo.addEventListener("click", undo);
  document.getElementById("reset").addEventListener("click", reset);
  document.getElementById("clear").addEventListener("click", clearBoard);
  document.getElementById("random").addEventListener("click", randomBoard);
  for (const radio of document.querySelectorAll('input[name="mode"]')) {
    radio.addEventListener("change", () => {
      state.start = state.lights.slice();
      state.moves = 0;
      state.hint = -1;
      say(mode() === "play" ? "Playing: a click presses a button. Moves count from here." : "Setting up: a click flips one light.");
      drawBoard();
    });
  }
  const resize = () => {
    remember();
    setBoard(Number(page.columns.value), Number(page.rows.value), new Uint8Array(0));
    say(`A dark board of ${page.columns.value} columns by ${page.rows.value} rows.`);
    drawBoard();
  };
  page.columns.addEventListener("change", resize);
  page.rows.addEventListener("change", resize);
  page.file.addEventListener("change", () => {
    if (page.file.files.length > 0) loadFile(page.file.files[0]);
    page.file.value = "";
  });
  page.save.addEventListener("click", saveBoard);
  // A file dropped anywhere on the page is loaded, never opened in its place.
  const main = document.getElementById("main");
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
    if (files.length > 0) loadFile(files[0]);
  });
  window.addEventListener("hashchange", openHash);
}

async function start() {
  for (const select of [page.columns, page.rows]) {
    for (let side = 1; side <= MAX_SIDE; ++side) select.add(new Option(String(side), String(side)));
  }
  try {
    engine = await startEngine(decodeModule(QUORVEX_MODULE));
  } catch (error) {
    say(`This browser cannot run the page's solver (WebAssembly): ${error.message}`);
    return;
  }
  state.nullity = engine.setSize(FIVE, FIVE);
  buildBoard();
  listen();
  openHash();
  drawBoard();
  requestAnimationFrame(() => {
    performance.mark("quorvex-board-drawn");
    document.body.dataset.ready = "true";
  });
}

start();
