// The wiring: the page's events into the game (model.js), the game onto the
// screen (render.js), the board and its rule into the address (address.js),
// and files through the console's own reader. No rule of the puzzle lives
// here.

const SAVED_NAME = "board.txt";
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const byId = (id) => document.getElementById(id);
const view = {
  frame: byId("frame"),
  framePadding: 0,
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
  range: byId("range"),
  modes: [...document.querySelectorAll('input[name="mode"]')],
  undo: byId("undo"),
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
// the address follows the board. A focused control that the render took
// away or turned off hands the focus on, never to the page's body: to the
// answer in its place, or to the board.
function update(change) {
  const was = document.activeElement;
  const choice = was?.classList.contains("choice") ? [...was.parentElement.children].indexOf(was) : -1;
  change();
  render(game, view, actions);
  if (was !== null && was !== document.body && (!was.isConnected || was.disabled)) {
    const again = choice >= 0 ? view.answers.querySelectorAll(".choice")[choice] : undefined;
    (again ?? view.board.children[game.state.focus])?.focus();
  }
  const s = game.state;
  written = writeAddress(s.columns, s.rows, s.lights, s.rule);
  if (location.hash !== written) location.replace(written);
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

function openAddress(initial) {
  if (!initial && location.hash === written) return;
  const board = readAddress(location.hash);
  if (board === "none" || board === null) {
    if (initial) {
      update(() => {
        game.newPuzzle(8, newSeed(), 5, 5);
        if (board === null) game.say("The address after # holds no board this page can read, so here is a new puzzle.");
      });
    }
    return;
  }
  update(() => game.openBoard(board.columns, board.rows, board.lights, ["The board from the address."], board.rule));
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
    if (button) update(() => game.act(Number(button.dataset.cell)));
  });
  view.board.addEventListener("focusin", (event) => {
    if (event.target.classList.contains("light")) game.state.focus = Number(event.target.dataset.cell);
  });
  view.board.addEventListener("keydown", (event) => {
    if (moveFocus(event.key)) event.preventDefault();
  });
  on("new", () => update(() => game.newPuzzle(Number(view.difficulty.value), newSeed())));
  on("day", () => update(() => game.dayPuzzle(new Date(Date.now()))));
  on("solve", () => update(() => game.solve()));
  on("hint", () => {
    update(() => game.hint());
    if (game.state.hint >= 0) focusLight(game.state.hint);
  });
  on("undo", () => update(() => game.undo()));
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
  const changeRule = (shape) => update(() => {
    if (!game.setRule(ruleFrom(shape))) game.say("A shape needs at least one cell.");
  });
  view.shape.addEventListener("change", () => changeRule(SHAPES[view.shape.value] ?? drawn()));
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
  // A new size of the frame draws the lights anew, and only that: the
  // address may be one just typed, which its hashchange is still to open.
  new ResizeObserver(() => render(game, view, actions)).observe(view.frame);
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
  listen();
  openAddress(true);
  requestAnimationFrame(() => {
    performance.mark("quorvex-board-drawn");
    document.body.dataset.ready = "true";
  });
}

