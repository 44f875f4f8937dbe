// The tests' own search for the fewest presses, sharing no code with the
// page or the library: the presses as a linear system mod the number of
// colours (a prime: 2 or 3), solved by elimination, and every answer, the
// one found plus each combination of the presses that change nothing,
// tried for the fewest presses in all.

// The count of times each button (row by row) touches each cell: a shape is
// the 25 cells of the 5 x 5 window round the button, bit (row + 2) * 5 +
// column + 2; with wrap the edges meet.
function touches(columns, rows, { shape, wrap }) {
  const cells = columns * rows;
  const matrix = Array.from({ length: cells }, () => new Array(cells).fill(0));
  for (let button = 0; button < cells; ++button) {
    const [bc, br] = [button % columns, Math.floor(button / columns)];
    for (let bit = 0; bit < 25; ++bit) {
      if (((shape >>> bit) & 1) === 0) continue;
      let [c, r] = [bc + (bit % 5) - 2, br + Math.floor(bit / 5) - 2];
      if (wrap) [c, r] = [((c % columns) + columns) % columns, ((r % rows) + rows) % rows];
      else if (c < 0 || r < 0 || c >= columns || r >= rows) continue;
      matrix[r * columns + c][button] += 1;
    }
  }
  return matrix;
}

const inverse = (a, p) => {
  for (let x = 1; x < p; ++x) if ((a * x) % p === 1) return x;
  throw new Error(`${a} has no inverse mod ${p}`);
};

// The fewest presses that take lights to the rule's goal: { count,
// presses, answers }, each button's presses in presses; null when there is
// none. Tries every answer: for boards whose presses that change nothing
// number up to about 2^16 combinations.
export function fewestPresses(columns, rows, rule, lights) {
  const p = rule.colours;
  const cells = columns * rows;
  const m = touches(columns, rows, rule).map((row, cell) => [...row.map((n) => n % p), (((rule.goal - lights[cell]) % p) + p) % p]);
  const pivots = [];
  let row = 0;
  for (let column = 0; column < cells && row < cells; ++column) {
    const found = m.findIndex((line, at) => at >= row && line[column] !== 0);
    if (found < 0) continue;
    [m[row], m[found]] = [m[found], m[row]];
    const scale = inverse(m[row][column], p);
    m[row] = m[row].map((n) => (n * scale) % p);
    for (let other = 0; other < cells; ++other) {
      const factor = m[other][column];
      if (other !== row && factor !== 0) m[other] = m[other].map((n, at) => (((n - factor * m[row][at]) % p) + p) % p);
    }
    pivots.push(column);
    row += 1;
  }
  if (m.slice(row).some((line) => line[cells] !== 0)) return null;
  const free = [...Array(cells).keys()].filter((column) => !pivots.includes(column));
  // An answer from values of the free buttons.
  const answer = (values) => {
    const x = new Array(cells).fill(0);
    free.forEach((column, i) => {
      x[column] = values[i];
    });
    pivots.forEach((column, at) => {
      let sum = m[at][cells];
      for (const f of free) sum -= m[at][f] * x[f];
      x[column] = ((sum % p) + p) % p;
    });
    return x;
  };
  let best = null;
  const total = p ** free.length;
  for (let n = 0; n < total; ++n) {
    const values = free.map((_, i) => Math.floor(n / p ** i) % p);
    const x = answer(values);
    const count = x.reduce((a, b) => a + b, 0);
    if (best === null || count < best.count) best = { count, presses: x };
  }
  return { ...best, answers: total };
}
