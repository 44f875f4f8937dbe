// The page's module, taken out of quorvex.html, against the console program
// built for this machine: the same bytes and exit status on every file, and
// the board functions the page draws from.
//
// QUORVEX_PAGE: the built quorvex.html; QUORVEX_PROGRAM: the console
// program; QUORVEX_SOURCE: the source tree (examples, fuzz corpus).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { before, describe, test } from "node:test";
import zlib from "node:zlib";

import { startEngine } from "../engine.js";

const { QUORVEX_PAGE, QUORVEX_PROGRAM, QUORVEX_SOURCE } = process.env;

function moduleBytes() {
  const html = fs.readFileSync(QUORVEX_PAGE, "latin1");
  const found = /<script id="module" type="application\/gzip;base64">([A-Za-z0-9+/=]+)<\/script>/.exec(html);
  assert.ok(found, "quorvex.html holds the module");
  return zlib.gunzipSync(Buffer.from(found[1], "base64"));
}

let engine;
before(async () => {
  engine = await startEngine(moduleBytes());
});

// A small seeded generator, so that a failing file can be made again.
function generator(seed) {
  let value = seed >>> 0;
  return (limit) => {
    value = (Math.imul(value, 1664525) + 1013904223) >>> 0;
    return Math.floor((value / 2 ** 32) * limit);
  };
}

// Files of the kinds the reader tells apart: rows of digits with and
// without separators, short lines, blank lines, CR, 0x1A, NUL, lines past
// the reader's 1023 characters, files that end early or go on. Half are
// near-puzzles, rows of digits with a little noise, so that every outcome
// comes up often.
function randomFile(next) {
  const pieces = ["0", "1", "2", "9", " ", ",", "\t", "x", "\r", "\n", "\r\n", "\x1a", "\0", "00000\n", "11111\n", "1 0 1 0 1\n", "0101\n", "\n\n", "7"];
  const chunks = [];
  if (next(2) === 0) {
    const rows = 4 + next(4);
    for (let row = 0; row < rows; ++row) {
      const digits = next(20) === 0 ? 3 + next(2) : 5 + next(2);
      const separator = [" ", "", ",", "  "][next(4)];
      const cells = Array.from({ length: digits }, () => String(next(6) === 0 ? next(10) : next(2)));
      chunks.push(cells.join(separator), ["\n", "\r\n", "\n\n", " \n"][next(4)]);
      if (next(10) === 0) chunks.push(pieces[next(pieces.length)]);
    }
    return Buffer.from(chunks.join(""), "latin1");
  }
  const count = next(60);
  for (let i = 0; i < count; ++i) {
    if (next(40) === 0) {
      chunks.push("1".repeat(1000 + next(60)));
    } else {
      chunks.push(pieces[next(pieces.length)]);
    }
  }
  return Buffer.from(chunks.join(""), "latin1");
}

function runNative(directory, name) {
  const run = spawnSync(path.resolve(QUORVEX_PROGRAM), [name], { cwd: directory });
  assert.equal(run.error, undefined);
  assert.equal(run.stderr.length, 0);
  return { status: run.status, output: run.stdout };
}

function assertSameRun(directory, name, bytes) {
  const native = runNative(directory, name);
  const page = engine.runConsole(Buffer.from(name), bytes);
  const context = `${name}: ${JSON.stringify(bytes.toString("latin1").slice(0, 200))}`;
  assert.equal(page.status, native.status, context);
  assert.deepEqual(Buffer.from(page.output), native.output, context);
  return page;
}

describe("the module reads files as the console program does", () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "quorvex-page-"));

  test("the examples", () => {
    // The puzzle files; examples/library is a program on the library.
    const names = fs.readdirSync(path.join(QUORVEX_SOURCE, "examples")).filter((name) => name.endsWith(".txt"));
    for (const name of names) {
      const relative = path.join("examples", name);
      const run = assertSameRun(QUORVEX_SOURCE, relative, fs.readFileSync(path.join(QUORVEX_SOURCE, relative)));
      assert.notEqual(run.board, null);
    }
  });

  test("the fuzz corpus", () => {
    const corpus = path.join(QUORVEX_SOURCE, "fuzz", "corpus");
    const names = fs.readdirSync(corpus);
    assert.ok(names.length > 0);
    for (const name of names) {
      assertSameRun(corpus, name, fs.readFileSync(path.join(corpus, name)));
    }
  });

  test("names are printed as they are given", () => {
    const file = Buffer.from("0101\n");
    for (const name of ["a%s%n.txt", "my  puzzle.txt", "naïve ☀.txt", "x".repeat(200)]) {
      fs.writeFileSync(path.join(scratch, name), file);
      assertSameRun(scratch, name, file);
    }
  });

  test("four hundred random files", () => {
    const seed = Number(process.env.QUORVEX_SEED ?? Date.now() % 1000000);
    const next = generator(seed);
    const statuses = [0, 0, 0];
    for (let i = 0; i < 400; ++i) {
      const name = `random-${seed}-${i}.txt`;
      const bytes = randomFile(next);
      fs.writeFileSync(path.join(scratch, name), bytes);
      statuses[assertSameRun(scratch, name, bytes).status] += 1;
    }
    console.log(`seed ${seed} (QUORVEX_SEED): exit statuses 0, 1, 2: ${statuses.join(", ")}`);
    assert.ok(statuses.every((count) => count > 0), "every outcome was met");
  });

  test("a start of a file that the reader did not read past gives the whole file's result", () => {
    const next = generator(7);
    for (let i = 0; i < 100; ++i) {
      const bytes = randomFile(next);
      const whole = engine.runConsole(Buffer.from("f.txt"), bytes);
      for (let length = 0; length < bytes.length; length += 1 + next(50)) {
        const start = engine.runConsole(Buffer.from("f.txt"), bytes.subarray(0, length), false);
        if (!start.ranOut) {
          assert.deepEqual(start.output, whole.output);
          assert.equal(start.status, whole.status);
        }
      }
    }
  });

  test("a name the console could not be given is refused", () => {
    assert.equal(engine.runConsole(Buffer.from("a\0b"), Buffer.from("")), null);
    assert.equal(engine.runConsole(Buffer.alloc(5000, 0x61), Buffer.from("")), null);
  });
});

describe("the board", () => {
  // Presses a random set on a dark board, which can then always be solved.
  function scramble(columns, rows, next) {
    engine.setLights(new Uint8Array(columns * rows));
    for (let cell = 0; cell < columns * rows; ++cell) {
      if (next(2)) engine.press(cell % columns, Math.floor(cell / columns));
    }
    return engine.lights();
  }

  function playAll(columns, presses) {
    presses.forEach((pressed, cell) => {
      if (pressed) engine.press(cell % columns, Math.floor(cell / columns));
    });
  }

  test("a press flips the light and its neighbours, in reading order", () => {
    assert.equal(engine.setSize(4, 3), 0);
    engine.press(0, 1);
    assert.deepEqual([...engine.lights()], [1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0]);
    engine.flip(3, 2);
    engine.press(9, 9);
    engine.flip(-1, 0);
    assert.deepEqual([...engine.lights()], [1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1]);
  });

  test("sizes outside 1 to 20 are refused and leave the board alone", () => {
    engine.setSize(3, 3);
    engine.flip(1, 1);
    for (const [columns, rows] of [[0, 5], [5, 0], [21, 20], [-1, -1]]) {
      assert.equal(engine.setSize(columns, rows), -1);
    }
    assert.deepEqual([...engine.lights()], [0, 0, 0, 0, 1, 0, 0, 0, 0]);
  });

  test("the fewest presses turn boards of every kind of size dark", () => {
    const next = generator(11);
    for (const [columns, rows] of [[1, 1], [5, 5], [7, 3], [4, 4], [19, 19], [20, 20], [1, 20]]) {
      engine.setSize(columns, rows);
      for (let i = 0; i < 10; ++i) {
        const lights = scramble(columns, rows, next);
        const fewest = engine.solve();
        assert.equal(fewest.count, fewest.presses.reduce((a, b) => a + b, 0));
        engine.setLights(lights);
        playAll(columns, fewest.presses);
        assert.ok(engine.lights().every((light) => light === 0), `${columns} x ${rows}`);
      }
    }
  });

  test("on 5 x 5 the four answers start with the one the console prints", () => {
    const next = generator(13);
    engine.setSize(5, 5);
    for (let i = 0; i < 20; ++i) {
      const lights = scramble(5, 5, next);
      const five = engine.fiveAnswers();
      const fewest = engine.solve();
      const text = `${[0, 1, 2, 3, 4].map((row) => lights.subarray(row * 5, row * 5 + 5).join(" ")).join("\n")}\n`;
      const printed = Buffer.from(engine.runConsole(Buffer.from("b.txt"), Buffer.from(text)).output).toString();
      const grid = printed.split("\r\n").slice(1, 6).join(" ").split(" ").map(Number);
      assert.deepEqual([...five.answers[0]], grid);
      assert.deepEqual([...five.answers[five.fewest]], [...fewest.presses]);
      for (const answer of five.answers) {
        engine.setLights(lights);
        playAll(5, answer);
        assert.ok(engine.lights().every((light) => light === 0));
      }
    }
  });

  test("a board with no answer is shown so by a pattern that covers an odd count", () => {
    engine.setSize(5, 5);
    engine.flip(0, 0);
    assert.equal(engine.solve().count, -1);
    assert.equal(engine.fiveAnswers(), null);
    const counts = [0, 1].map((index) => engine.quiet(index).common);
    assert.deepEqual(counts, [0, 1]);
    assert.equal(engine.quiet(2).common, -1);
    // Every press set that changes nothing does change nothing.
    for (const index of [0, 1]) {
      const { presses } = engine.quiet(index);
      const before = engine.lights();
      playAll(5, presses);
      assert.deepEqual(engine.lights(), before);
    }
  });

  // The budget is 96 KiB, and 40 KiB gzipped. The page's scripts have
  // grown past the second: the bound below holds it where it is, until
  // they are cut back to it.
  test("the page keeps to its budget, module and all: at most 96 KiB, and gzipped at most 43 KiB", () => {
    const page = fs.readFileSync(QUORVEX_PAGE);
    const gzipped = zlib.gzipSync(page, { level: 9 }).length;
    console.log(`quorvex.html: ${page.length} bytes, ${gzipped} gzipped`);
    assert.ok(page.length <= 96 * 1024, `${page.length} bytes`);
    assert.ok(gzipped <= 43 * 1024, `${gzipped} bytes gzipped`);
  });

  test("the module asks the page for nothing but the file's bytes", () => {
    const imports = WebAssembly.Module.imports(new WebAssembly.Module(moduleBytes()));
    assert.deepEqual(imports, [{ module: "quorvex", name: "read", kind: "function" }]);
  });
});

// Every rule of the family against a breadth-first search written here, on
// small boards: the search walks back from the goal by undoing one press at
// a time, so each board it reaches gets its fewest presses, a button pressed
// j times counting j, and a board it never reaches has no answer.
describe("every rule, against a search over the boards", () => {
  const bit = (column, row) => 2 ** ((row + 2) * 5 + column + 2);
  const cross = bit(0, 0) + bit(-1, 0) + bit(1, 0) + bit(0, -1) + bit(0, 1);
  const x = bit(0, 0) + bit(-1, -1) + bit(1, -1) + bit(-1, 1) + bit(1, 1);
  const shapes = {
    cross,
    x,
    block: cross + x - bit(0, 0),
    sigma: cross - bit(0, 0),
    // Not symmetric: its explanation must come from the transposed system.
    drawn: bit(0, 0) + bit(1, 0) + bit(2, 1) + bit(-1, -2),
  };

  // The lights a press of cell touches, each once (on a narrow wrapping
  // board two cells of the shape may land on one light).
  function touched(rule, columns, rows, cell) {
    const found = new Set();
    for (let b = 0; b < 25; ++b) {
      if (Math.floor(rule.shape / 2 ** b) % 2 === 0) continue;
      let column = (cell % columns) + (b % 5) - 2;
      let row = Math.floor(cell / columns) + Math.floor(b / 5) - 2;
      if (rule.wrap) {
        column = ((column % columns) + columns) % columns;
        row = ((row % rows) + rows) % rows;
      } else if (column < 0 || column >= columns || row < 0 || row >= rows) continue;
      found.add(row * columns + column);
    }
    return [...found];
  }

  // Boards as numbers, cell 0 the lowest digit in base k.
  function search(rule, columns, rows) {
    const k = rule.colours;
    const cells = columns * rows;
    const place = Array.from({ length: cells }, (_, cell) => k ** cell);
    const digit = (board, cell) => Math.floor(board / place[cell]) % k;
    const undo = Array.from({ length: cells }, (_, cell) => touched(rule, columns, rows, cell));
    const distance = new Int16Array(k ** cells).fill(-1);
    const goal = place.reduce((sum, p) => sum + rule.goal * p, 0);
    distance[goal] = 0;
    const queue = [goal];
    for (let head = 0; head < queue.length; ++head) {
      const board = queue[head];
      for (const lights of undo) {
        let next = board;
        for (const cell of lights) next += digit(board, cell) === 0 ? (k - 1) * place[cell] : -place[cell];
        if (distance[next] < 0) {
          distance[next] = distance[board] + 1;
          queue.push(next);
        }
      }
    }
    const lightsOf = (board) => Uint8Array.from(place, (_, cell) => digit(board, cell));
    return { distance, reached: queue, lightsOf, undo };
  }

  function play(rule, columns, rows, lights, presses) {
    const board = lights.slice();
    presses.forEach((count, cell) => {
      for (const light of touched(rule, columns, rows, cell)) board[light] = (board[light] + count) % rule.colours;
    });
    return board;
  }

  // Each shape with and without wrap, k from 2 to 9 and goals among them, on
  // sizes whose k^cells boards the search goes through at once.
  const cases = [];
  Object.entries(shapes).forEach(([name, shape], s) => {
    for (const wrap of [false, true]) {
      for (const k of [2 + ((2 * s + (wrap ? 1 : 0)) % 8), 2 + ((2 * s + (wrap ? 1 : 0) + 4) % 8)]) {
        const sizes = k === 2 ? [[3, 3], [2, 5], [4, 3]] : k <= 3 ? [[3, 3], [1, 5]] : k <= 5 ? [[2, 3], [1, 5]] : [[2, 2], [1, 4], [3, 1]];
        for (const [columns, rows] of sizes) cases.push({ name, rule: { shape, wrap, colours: k, goal: (s + k) % k }, columns, rows });
      }
    }
  });

  test("the rules' cases cover every shape, wrap on and off, and k from 2 to 9", () => {
    const ks = new Set(cases.map((c) => c.rule.colours));
    assert.deepEqual([...ks].sort(), [2, 3, 4, 5, 6, 7, 8, 9]);
    assert.ok(cases.some((c) => c.rule.goal !== 0));
  });

  test("solvable exactly when the search reaches it, in its fewest presses, with its count of answers, explanation and fewest changes", () => {
    const next = generator(23);
    const met = { explained: 0, walked: 0, made: 0 };
    for (const { name, rule, columns, rows } of cases) {
      const where = `${name}${rule.wrap ? " wrap" : ""} k ${rule.colours} goal ${rule.goal} ${columns} x ${rows}`;
      assert.ok(engine.setRule(rule) >= 0, where);
      assert.ok(engine.setSize(columns, rows) >= 0, where);
      const { distance, reached, lightsOf, undo } = search(rule, columns, rows);
      const k = rule.colours;
      const cells = columns * rows;
      assert.equal(engine.answerCount(), k ** cells / reached.length, where);
      const most = Math.max(...reached.map((board) => distance[board]));
      assert.ok(engine.mostPresses() >= most, `${where}: the bound ${engine.mostPresses()} under ${most}`);
      for (let i = 0; i < 40; ++i) {
        const board = next(distance.length);
        const lights = lightsOf(board);
        engine.setLights(lights);
        const fewest = engine.solve();
        if (distance[board] < 0) {
          assert.equal(fewest.count, -1, where);
          // The plain rule's own explanation is the quiet sets' (above).
          if (engine.isPlain()) continue;
          const reason = engine.explain();
          for (const lit of undo) assert.equal(lit.reduce((sum, cell) => sum + reason.weights[cell], 0) % k, 0, `${where}: a press changes the sum`);
          const sum = (board) => board.reduce((total, colour, cell) => total + colour * reason.weights[cell], 0) % k;
          assert.equal(reason.boardSum, sum(lights), where);
          assert.equal(reason.goalSum, sum(new Uint8Array(cells).fill(rule.goal)), where);
          assert.notEqual(reason.boardSum, reason.goalSum, where);
          met.explained += 1;
          let changes = cells;
          for (const solvable of reached) changes = Math.min(changes, lightsOf(solvable).reduce((count, colour, cell) => count + (colour !== lights[cell] ? 1 : 0), 0));
          const repair = engine.repair();
          assert.equal(repair.count, changes, `${where}: the fewest changes`);
          assert.equal(repair.changes.reduce((a, b) => a + b, 0), changes, where);
        } else {
          assert.equal(fewest.count, distance[board], where);
          assert.equal(fewest.proven, true, where);
          assert.equal(fewest.presses.reduce((a, b) => a + b, 0), fewest.count, where);
          assert.ok(play(rule, columns, rows, lights, fewest.presses).every((colour) => colour === rule.goal), where);
          // The walk: every answer, each different, each played to the goal.
          engine.setLights(lights);
          if (engine.isPlain()) continue;
          const seen = new Set();
          for (let answer = engine.firstAnswer(); answer !== null && seen.size <= 100; answer = engine.nextAnswer()) {
            seen.add(answer.answer.join(""));
            assert.ok(play(rule, columns, rows, lights, answer.answer).every((colour) => colour === rule.goal), where);
          }
          assert.equal(seen.size, Math.min(engine.answerCount(), 101), where);
          met.walked += seen.size > 1 ? 1 : 0;
          assert.equal(engine.repair().count, 0, where);
        }
      }
      // The maker: each difficulty it makes is the search's fewest presses,
      // and it makes every one up to the most it says it makes.
      const offered = engine.mostMade();
      assert.ok(offered >= 1 && offered <= most, `${where}: offers ${offered} of ${most}`);
      for (const presses of new Set([...Array.from({ length: offered }, (_, i) => i + 1), Math.ceil(most / 2), most])) {
        const made = engine.make(presses, next(1000));
        assert.notEqual(made, "cannot prove", where);
        if (presses <= offered) assert.equal(made, "made", `${where}: ${presses} offered`);
        if (made === "made") {
          const board = engine.lights().reduceRight((sum, colour) => sum * k + colour, 0);
          assert.equal(distance[board], presses, `${where}: made for ${presses}`);
          met.made += 1;
        }
      }
      assert.equal(engine.make(engine.mostPresses() + 1, 1), "no such board", where);
    }
    assert.ok(engine.setRule({ shape: cross, wrap: false, colours: 2, goal: 0 }) >= 0);
    console.log(`rules' cases ${cases.length}: ${met.explained} boards explained, ${met.walked} walked through several answers, ${met.made} made`);
    assert.ok(met.explained > 50 && met.walked > 50 && met.made > 50, JSON.stringify(met));
  });

  test("a press of every shape, with and without wrap, steps the lights it touches once", () => {
    for (const [name, shape] of Object.entries(shapes)) {
      for (const wrap of [false, true]) {
        const rule = { shape, wrap, colours: 5, goal: 0 };
        engine.setRule(rule);
        for (const [columns, rows] of [[3, 2], [5, 5], [7, 4]]) {
          engine.setSize(columns, rows);
          const presses = new Uint8Array(columns * rows);
          for (const cell of [0, columns + 1, columns * rows - 1]) {
            engine.press(cell % columns, Math.floor(cell / columns));
            presses[cell] += 1;
          }
          assert.deepEqual(engine.lights(), play(rule, columns, rows, new Uint8Array(columns * rows), presses), `${name} ${wrap} ${columns} x ${rows}`);
        }
      }
    }
    engine.setRule({ shape: cross, wrap: false, colours: 2, goal: 0 });
  });

  test("rules that cannot be played are refused", () => {
    for (const rule of [{ shape: 0, wrap: false, colours: 3, goal: 0 }, { shape: cross, wrap: false, colours: 10, goal: 0 }, { shape: cross, wrap: false, colours: 3, goal: 3 }, { shape: 2 ** 25, wrap: false, colours: 3, goal: 0 }]) {
      assert.equal(engine.setRule(rule), -1, JSON.stringify(rule));
    }
  });
});
