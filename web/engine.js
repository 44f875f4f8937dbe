// The page's way into the module (web/exports.h): the board, the solvers and
// the console's run on a file, as plain functions over byte arrays. It holds
// no rules of its own, so the page and its tests, in the browser or in
// Node, see what the C++ code decides.

export async function startEngine(moduleBytes) {
  let source = new Uint8Array(0);
  let at = 0;
  let complete = true;
  let ranOut = false;
  let pull = null;
  let exports = null;

  // The module's quorvex.read: the next bytes of the file being read, from
  // the bytes given or from pull(capacity).
  function read(pointer, capacity) {
    if (pull !== null) {
      const piece = pull(capacity);
      new Uint8Array(exports.memory.buffer, pointer, piece.length).set(piece);
      return piece.length;
    }
    if (at >= source.length) {
      ranOut = !complete;
      return 0;
    }
    const count = Math.min(capacity, source.length - at);
    new Uint8Array(exports.memory.buffer, pointer, count).set(source.subarray(at, at + count));
    at += count;
    return count;
  }

  const { instance } = await WebAssembly.instantiate(moduleBytes, { quorvex: { read } });
  exports = instance.exports;

  let columns = 5;
  let rows = 5;
  const bytes = (pointer, count) => new Uint8Array(exports.memory.buffer, pointer, count);
  const cells = () => columns * rows;
  const copy = (pointer, count) => Uint8Array.from(bytes(pointer, count));

  return {
    // Makes the board columns x rows, all dark; returns the number of press
    // sets that change nothing, or -1 for a size outside 1 to 20.
    setSize(newColumns, newRows) {
      const nullity = exports.web_set_size(newColumns, newRows);
      if (nullity >= 0) {
        columns = newColumns;
        rows = newRows;
      }
      return nullity;
    },
    // The lights, row by row, 1 lit and 0 dark.
    lights() {
      return copy(exports.web_lights(), cells());
    },
    // Lights past the board's cells are dropped, missing ones dark.
    setLights(lights) {
      const view = bytes(exports.web_lights(), cells());
      view.fill(0);
      view.set(lights.subarray(0, cells()));
    },
    flip(column, row) {
      exports.web_flip(column, row);
    },
    press(column, row) {
      exports.web_press(column, row);
    },
    // The fewest presses that turn the lights dark: { count, presses }, or
    // { count: -1 } when there is none.
    solve() {
      const count = exports.web_solve();
      return { count, presses: copy(exports.web_presses(), cells()) };
    },
    // Press set index of those that change nothing, and how many lit cells
    // it covers.
    quiet(index) {
      const common = exports.web_quiet(index);
      return { common, presses: copy(exports.web_presses(), cells()) };
    },
    // A board needing exactly k presses, from seed, into the lights:
    // "made", "no such board" (none of this size needs k) or "none found".
    make(k, seed) {
      return ["made", "no such board", "none found"][exports.web_make(k, seed >>> 0)];
    },
    // The most presses a board of this size can need; the most make meets.
    mostPresses() {
      return exports.web_most_presses();
    },
    mostMade() {
      return exports.web_most_made();
    },
    // The fewest lights to change that make the board solvable: { count, changes }.
    repair() {
      const count = exports.web_repair();
      return { count, changes: copy(exports.web_presses(), cells()) };
    },
    // On 5 x 5: the four answers, the console's first, and which has the
    // fewest presses; null when the board has none.
    fiveAnswers() {
      const fewest = exports.web_five_answers();
      if (fewest < 0) {
        return null;
      }
      const all = copy(exports.web_answers(), 4 * 25);
      const answers = [0, 1, 2, 3].map((i) => all.subarray(i * 25, i * 25 + 25));
      return { fewest, answers };
    },
    // What `quorvex NAME` does with a file: { status, output (bytes),
    // board (25 digits, or null when the file was refused) }. fileBytes may
    // be the start of a longer file (complete false): then ranOut says
    // whether the reader wanted more than it was given, and the result
    // counts only when it did not. With puller, the file's bytes are
    // puller(capacity)'s, up to capacity at a time, none at its end.
    runConsole(nameBytes, fileBytes, isComplete = true, puller = null) {
      const capacity = exports.web_name_capacity();
      if (nameBytes.length > capacity || nameBytes.includes(0)) {
        return null;
      }
      bytes(exports.web_name(), nameBytes.length).set(nameBytes);
      source = fileBytes;
      at = 0;
      complete = isComplete;
      ranOut = false;
      pull = puller;
      const status = exports.web_console(nameBytes.length);
      source = new Uint8Array(0);
      pull = null;
      return {
        status,
        output: copy(exports.web_output(), exports.web_output_length()),
        board: exports.web_file_rows() ? copy(exports.web_file_board(), 25) : null,
        ranOut,
      };
    },
  };
}
