// The address after the #: the board as "CxR-row-row-...", C columns and R
// rows, each row its lights as 0 and 1 (rows left out are dark). Pure, so
// that it is tested under Node as the page uses it.

export function writeAddress(columns, rows, lights) {
  const lines = [];
  for (let row = 0; row < rows; ++row) lines.push(lights.subarray(row * columns, (row + 1) * columns).join(""));
  return `#${columns}x${rows}-${lines.join("-")}`;
}

// { columns, rows, lights } for an address that holds a board; "none" for
// no board at all (nothing, or # alone); null for one this page cannot read.
export function readAddress(hash) {
  if (hash === "" || hash === "#") return "none";
  const found = /^#(\d{1,2})x(\d{1,2})((?:-[01]*)*)$/.exec(hash);
  if (!found) return null;
  const columns = Number(found[1]);
  const rows = Number(found[2]);
  if (columns < 1 || columns > 20 || rows < 1 || rows > 20) return null;
  const lines = found[3] === "" ? [] : found[3].slice(1).split("-");
  if (lines.length > rows || lines.some((line) => line.length !== columns)) return null;
  const lights = new Uint8Array(columns * rows);
  lines.forEach((line, row) => {
    for (let column = 0; column < columns; ++column) lights[row * columns + column] = line[column] === "1" ? 1 : 0;
  });
  return { columns, rows, lights };
}
