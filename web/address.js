// The address after the #: the board as "CxR-row-row-...", C columns and R
// rows, each row its lights' colours as digits (rows left out are 0), then
// the rule's parts that are not the plain rule's, each "&name=value":
// shape (cross, x, block, sigma, or a drawn shape's 25 cells, five rows of
// 0 and 1 joined by "-"), wrap=1, colours (2 to 9) and goal. A plain board
// is written as the page always wrote it, so old links open the same
// board. A day's puzzle is "#day=" and its date. Pure, so that it is
// tested under Node as the page uses it.

// A shape: the cells of the 5 x 5 window round the button, bit row * 5 +
// column, the button's own cell bit 12 (solver/include/quorvel/rule.h's numbering).
const cell = (column, row) => 2 ** ((row + 2) * 5 + column + 2);
const CROSS = cell(0, 0) + cell(-1, 0) + cell(1, 0) + cell(0, -1) + cell(0, 1);
const X = cell(0, 0) + cell(-1, -1) + cell(1, -1) + cell(-1, 1) + cell(1, 1);
export const SHAPES = { cross: CROSS, x: X, block: CROSS + X - cell(0, 0), sigma: CROSS - cell(0, 0) };
export const PLAIN = { shape: CROSS, wrap: false, colours: 2, goal: 0 };
export const sameRule = (a, b) => a.shape === b.shape && a.wrap === b.wrap && a.colours === b.colours && a.goal === b.goal;

// The shape's name, or its cells as five rows of 0 and 1 joined by "-".
export function shapeText(shape) {
  const name = Object.keys(SHAPES).find((key) => SHAPES[key] === shape);
  if (name) return name;
  const rows = [];
  for (let row = 0; row < 5; ++row) {
    let text = "";
    for (let column = 0; column < 5; ++column) text += (shape >>> (row * 5 + column)) & 1;
    rows.push(text);
  }
  return rows.join("-");
}

// The shape a text names or draws, or null for none (or an empty one).
export function readShape(text) {
  if (Object.hasOwn(SHAPES, text)) return SHAPES[text];
  const cells = /^[01]{5}(-?[01]{5}){4}$/.test(text) ? text.replaceAll("-", "") : "";
  const shape = cells === "" ? 0 : parseInt([...cells].reverse().join(""), 2);
  return shape === 0 ? null : shape;
}

export function writeAddress(columns, rows, lights, rule = PLAIN) {
  const lines = [];
  for (let row = 0; row < rows; ++row) lines.push(lights.subarray(row * columns, (row + 1) * columns).join(""));
  let parts = "";
  if (rule.shape !== PLAIN.shape) parts += `&shape=${shapeText(rule.shape)}`;
  if (rule.wrap) parts += "&wrap=1";
  if (rule.colours !== 2) parts += `&colours=${rule.colours}`;
  if (rule.goal !== 0) parts += `&goal=${rule.goal}`;
  return `#${columns}x${rows}-${lines.join("-")}${parts}`;
}

// The day's puzzle's address: "#day=2026-12-24", the day and not a position.
export const dayAddress = (label) => `#day=${label}`;

// { columns, rows, lights, rule } for an address that holds a board; { day }
// for a day's puzzle; "none" for no board at all (nothing, or # alone); null
// for one this page cannot read.
export function readAddress(hash) {
  if (hash === "" || hash === "#") return "none";
  const day = /^#day=(\d{4}-\d\d-\d\d)$/.exec(hash);
  if (day) {
    const time = Date.parse(`${day[1]}T00:00:00Z`);
    return Number.isNaN(time) || new Date(time).toISOString().slice(0, 10) !== day[1] ? null : { day: day[1] };
  }
  const [board, ...parts] = hash.split("&");
  const found = /^#(\d{1,2})x(\d{1,2})((?:-\d*)*)$/.exec(board);
  if (!found) return null;
  const rule = { ...PLAIN };
  const seen = new Set();
  for (const part of parts) {
    const [name, value] = part.split("=");
    if (seen.has(name)) return null;
    seen.add(name);
    if (name === "shape") rule.shape = readShape(value);
    else if (name === "wrap" && /^[01]$/.test(value)) rule.wrap = value === "1";
    else if (name === "colours" && /^[2-9]$/.test(value)) rule.colours = Number(value);
    else if (name === "goal" && /^\d$/.test(value)) rule.goal = Number(value);
    else return null;
  }
  const columns = Number(found[1]);
  const rows = Number(found[2]);
  if (rule.shape === null || rule.goal >= rule.colours) return null;
  if (columns < 1 || columns > 20 || rows < 1 || rows > 20) return null;
  const lines = found[3] === "" ? [] : found[3].slice(1).split("-");
  if (lines.length > rows || lines.some((line) => line.length !== columns || [...line].some((digit) => Number(digit) >= rule.colours))) return null;
  const lights = new Uint8Array(columns * rows);
  lines.forEach((line, row) => {
    for (let column = 0; column < columns; ++column) lights[row * columns + column] = Number(line[column]);
  });
  return { columns, rows, lights, rule };
}
