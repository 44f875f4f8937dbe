// The page's way into the module (web/exports.h): the board under its rule,
// the solvers and the console's run on a file, as plain functions over byte
// arrays. It holds no rules of its own, so the page and its tests, in the
// browser or in Node, see what the C++ code decides.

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
  let plain = true;
  const bytes = (pointer, count) => new Uint8Array(exports.memory.buffer, pointer, count);
  const cells = () => columns * rows;
  const copy = (pointer, count) => Uint8Array.from(bytes(pointer, count));
  const walked = (presses) => (presses < 0 ? null : { presses, answer: copy(exports.web_presses(), cells()) });

  return {
    // Makes { shape, wrap, colours, goal } the rule in play, with the board
    // at its goal; returns what setSize does, or -1 for a rule that cannot
    // be played.
    setRule(rule) {
      const nullity = exports.web_set_rule(rule.shape, rule.wrap ? 1 : 0, rule.colours, rule.goal);
      plain = exports.web_plain() === 1;
      return nullity;
    },
    // Whether the rule in play is the plain one, on the any-size solver.
    isPlain() {
      return plain;
    },
    // Makes the board columns x rows, every light at the goal; returns the
    // number of press sets that change nothing (the generators of them on
    // a rule other than the plain one), or -1 for a size outside 1 to 20.
    setSize(newColumns, newRows) {
      const nullity = exports.web_set_size(newColumns, newRows);
      if (nullity >= 0) {
        columns = newColumns;
        rows = newRows;
      }
      return nullity;
    },
    // The lights, row by row: each one's colour (1 lit and 0 dark).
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
    // The fewest presses that take the lights to the goal: { count,
    // presses, proven, least }, a button's presses its count; count -1 when
    // there is none. proven false: no fewer were found, but the search
    // stopped short; every answer takes at least least presses.
    solve() {
      const count = exports.web_solve();
      const least = exports.web_lower_bound();
      return { count, presses: copy(exports.web_presses(), cells()), proven: least === count, least };
    },
    // How many answers each board with one has; -1 for more than 2^63.
    answerCount() {
      return exports.web_answer_count();
    },
    // The walk through the lights' answers, in the stated order: { presses
    // (the count), answer }, or null at its end (and on the plain rule).
    firstAnswer() {
      return walked(exports.web_first_answer());
    },
    nextAnswer() {
      return walked(exports.web_next_answer());
    },
    // Why the lights have no answer on a rule other than the plain one:
    // { weights, boardSum, goalSum }, the sums mod the colours; null when
    // they have one.
    explain() {
      const boardSum = exports.web_explain();
      if (boardSum < 0) return null;
      return { weights: copy(exports.web_presses(), cells()), boardSum, goalSum: exports.web_goal_sum() };
    },
    // Press set index of those that change nothing, and how many lit cells
    // it covers.
    quiet(index) {
      const common = exports.web_quiet(index);
      return { common, presses: copy(exports.web_presses(), cells()) };
    },
    // A board needing exactly k presses, from seed, into the lights:
    // "made", "no such board" (none of this size needs k), "none found" or
    // "cannot prove" (the rule's answers too many to prove a board's par).
    make(k, seed) {
      return ["made", "no such board", "none found", "cannot prove"][exports.web_make(k, seed >>> 0)];
    },
    // The most presses a board of this size can need; the most make meets.
    mostPresses() {
      return exports.web_most_presses();
    },
    mostMade() {
      return exports.web_most_made();
    },
    // The fewest lights to change that make the board solvable: { count,
    // changes (1 at each light changed), board (after the changes) };
    // count -2 when the rule has too many classes of boards to search.
    repair() {
      const lights = copy(exports.web_lights(), cells());
      const count = exports.web_repair();
      const found = copy(exports.web_presses(), cells());
      if (count < 0) return { count, changes: new Uint8Array(cells()), board: lights };
      if (plain) return { count, changes: found, board: lights.map((light, cell) => light ^ found[cell]) };
      return { count, changes: found.map((colour, cell) => (colour !== lights[cell] ? 1 : 0)), board: found };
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
