// The address and the game with no DOM, under Node, on the page's own
// module: what the page will show after each thing a player does.
//
// QUORVEX_PAGE: the built quorvex.html, whose module the game runs on.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { before, describe, test } from "node:test";
import zlib from "node:zlib";

import { dayAddress, PLAIN, readAddress, SHAPES, writeAddress } from "../address.js";
import { startEngine } from "../engine.js";
import { createGame, dayPuzzle, dayRefusal, levels, shellWord, WEEKDAYS } from "../model.js";
import { fewestPresses } from "./search.mjs";
import { archive, bestKeys, bestStreak, emptyStats, picture, readStats, recordStart, recordTry, recordWin, shareText, streakNow } from "../store.js";

let engine;
before(async () => {
  const html = fs.readFileSync(process.env.QUORVEX_PAGE, "latin1");
  engine = await startEngine(zlib.gunzipSync(Buffer.from(/<script id="module" type="application\/gzip;base64">([A-Za-z0-9+/=]+)<\/script>/.exec(html)[1], "base64")));
});

const text = (game) => game.state.message.map((part) => (typeof part === "string" ? part : part.name)).join("");
const lit = (game) => game.state.lights.reduce((a, b) => a + b, 0);

// Presses the cells of a press set one by one, as clicks in Play mode.
function pressAll(game, presses) {
  presses.forEach((pressed, cell) => {
    if (pressed) game.act(cell);
  });
}

describe("the address", () => {
  test("writes a board and reads it back; refuses what it cannot read", () => {
    const lights = Uint8Array.from([1, 0, 1, 0, 1, 0]);
    assert.equal(writeAddress(3, 2, lights), "#3x2-101-010");
    assert.deepEqual(readAddress("#3x2-101-010"), { columns: 3, rows: 2, lights, rule: PLAIN });
    assert.deepEqual(readAddress("#2x2-11").lights, Uint8Array.from([1, 1, 0, 0]));
    for (const hash of ["", "#"]) assert.equal(readAddress(hash), "none");
    for (const hash of ["#5x5-1", "#0x3", "#21x2", "#3x2-101-010-111", "#3x2-1a1", "#board"]) assert.equal(readAddress(hash), null, hash);
  });

  test("every rule goes round: each shape, a drawn one, wrap on and off, 2 to 9 colours, every goal", () => {
    // A drawn shape is written as its five rows; one that is a named shape
    // is written by its name.
    const drawn = 2 ** 0 + 2 ** 12 + 2 ** 13 + 2 ** 24;
    const shapes = [...Object.values(SHAPES), drawn];
    let n = 0;
    for (const shape of shapes) {
      for (const wrap of [false, true]) {
        for (let colours = 2; colours <= 9; ++colours) {
          for (let goal = 0; goal < colours; ++goal) {
            const rule = { shape, wrap, colours, goal };
            const [columns, rows] = [1 + (n % 20), 1 + ((n * 7) % 20)];
            const lights = Uint8Array.from({ length: columns * rows }, (_, cell) => (cell * 5 + n) % colours);
            const address = writeAddress(columns, rows, lights, rule);
            assert.deepEqual(readAddress(address), { columns, rows, lights, rule }, address);
            n += 1;
          }
        }
      }
    }
    assert.equal(writeAddress(2, 1, Uint8Array.from([0, 2]), { shape: drawn, wrap: true, colours: 3, goal: 2 }), "#2x1-02&shape=10000-00000-00110-00000-00001&wrap=1&colours=3&goal=2");
    assert.equal(readAddress("#1x1-0&shape=00000-00100-01110-00100-00000").rule.shape, SHAPES.cross);
    assert.equal(readAddress("#1x1-0&shape=0000000000000000000000001").rule.shape, 2 ** 24);
    // A plain board keeps the address the page always wrote.
    assert.equal(writeAddress(2, 2, Uint8Array.from([1, 0, 0, 1]), PLAIN), "#2x2-10-01");
    for (const hash of ["#2x2-12-00", "#2x2-10-01&colours=3&goal=3", "#2x2&shape=00000-00000-00000-00000-00000", "#2x2&shape=star", "#2x2&wrap=2", "#2x2&colours=10", "#2x2&wrap=1&wrap=1", "#2x2&size=3"]) {
      assert.equal(readAddress(hash), null, hash);
    }
  });
});

describe("the game", () => {
  test("a new puzzle of every difficulty on 5 x 5 has that par, and its fewest presses win at par", () => {
    const game = createGame(engine);
    for (let k = 1; k <= 15; ++k) {
      assert.ok(game.newPuzzle(k, 1000 + k, 5, 5));
      const s = game.state;
      assert.equal(s.mode, "play");
      assert.equal(s.par, k);
      engine.setLights(s.lights);
      const fewest = engine.solve();
      assert.equal(fewest.count, k);
      pressAll(game, fewest.presses);
      assert.equal(lit(game), 0);
      assert.equal(text(game), `Solved in ${k === 1 ? "1 move" : `${k} moves`}; par ${k}. Matched par!`);
      assert.equal(s.won, true);
    }
    // The same arguments, the same board; another seed, another.
    game.newPuzzle(9, 77, 5, 5);
    const first = game.state.lights.slice();
    game.newPuzzle(9, 77, 5, 5);
    assert.deepEqual(game.state.lights, first);
    game.newPuzzle(9, 78, 5, 5);
    assert.notDeepEqual(game.state.lights, first);
    // Past what a size allows: said why, and the board stays as it was.
    const before = game.state.lights;
    assert.equal(game.newPuzzle(16, 1, 5, 5), false);
    assert.equal(text(game), "No 5 x 5 board needs 16 presses; at most 15.");
    assert.equal(game.newPuzzle(41, 1, 9, 9), false);
    assert.equal(text(game), "No 9 x 9 board needing 41 presses was found; up to 35 always are.");
    assert.deepEqual([game.state.columns, game.state.rows, game.state.lights], [5, 5, before]);
  });

  test("the day's puzzle comes from the date alone, and its address is the day", () => {
    const one = dayPuzzle(new Date(2026, 11, 24, 8, 0));
    assert.deepEqual(dayPuzzle(new Date(2026, 11, 24, 23, 59)), one);
    assert.deepEqual(dayPuzzle("2026-12-24"), one);
    assert.deepEqual([one.label, one.number, dayPuzzle("2026-01-01").number], ["2026-12-24", 358, 1]);
    assert.notDeepEqual(dayPuzzle(new Date(2026, 11, 25, 8, 0)), one);
    assert.equal(dayAddress(one.label), "#day=2026-12-24");
    assert.deepEqual(readAddress("#day=2026-12-24"), { day: "2026-12-24" });
    for (const hash of ["#day=2026-02-30", "#day=2026-1-1", "#day="]) assert.equal(readAddress(hash), null, hash);
  });

  test("a week of days: the size and rule change through the week, each day's par proven and true by the test's own search, and the share gives nothing of the board", () => {
    const game = createGame(engine);
    const seen = new Set();
    for (let date = 4; date <= 17; ++date) {
      const label = `2027-01-${String(date).padStart(2, "0")}`;
      assert.equal(game.dayPuzzle(label, { today: "2027-01-17" }), true, label);
      const s = game.state;
      const weekday = WEEKDAYS[new Date(`${label}T00:00:00Z`).getUTCDay()];
      seen.add(`${s.columns}x${s.rows}${writeAddress(1, 1, new Uint8Array(1), s.rule).slice(6)}`);
      assert.ok(text(game).startsWith(`The puzzle of ${label}, ${weekday}'s ${s.columns} x ${s.rows}`), text(game));
      assert.match(text(game), new RegExp(`Par ${s.par}: ${s.par} presses, and no fewer can do it\\.$`));
      const found = fewestPresses(s.columns, s.rows, s.rule, s.lights);
      assert.deepEqual([s.parProven, found.count], [true, s.par], `${label}: par ${s.par}, the search's fewest ${found.count} of ${found.answers} answers`);
      // Its fewest presses win it at par.
      found.presses.forEach((times, cell) => {
        for (let i = 0; i < times; ++i) game.act(cell);
      });
      assert.match(text(game), /Matched par!$/, label);
      const share = shareText({ number: s.puzzle.number, day: label, moves: s.moves, par: s.par, time: 1000, helped: s.record.helped }, `quorvex.html#day=${label}`);
      const digits = (lights) => [...lights].join("");
      const rows = Array.from({ length: s.rows }, (_, row) => digits(s.start.subarray(row * s.columns, (row + 1) * s.columns)));
      assert.ok(!rows.some((line) => line.length >= 5 && share.includes(line)) && !share.includes(digits(s.start)) && !/\d+x\d+/.test(share), share);
    }
    // Monday's easy 5 x 5, larger boards, edges that wrap, three colours.
    assert.deepEqual([...seen].sort(), ["5x5", "5x5&colours=3", "6x6", "6x6&wrap=1", "7x7", "7x7&wrap=1"]);
    assert.equal(dayPuzzle("2027-01-04").k <= 7 && dayPuzzle("2027-01-04").columns, 5);
  });

  test("the levels: ranges of fewest presses that cover what the maker makes, each made at a par inside its range", () => {
    // Where the ranges would be empty there are fewer levels.
    assert.deepEqual(levels(1), [{ name: "easy", low: 1, high: 1 }]);
    assert.deepEqual(levels(2).map((level) => level.name), ["easy", "medium"]);
    const game = createGame(engine);
    const cases = [[5, 5, PLAIN], [1, 3, PLAIN], [12, 12, PLAIN], [20, 20, PLAIN], [6, 6, { ...PLAIN, colours: 3, goal: 1 }], [7, 7, { ...PLAIN, shape: SHAPES.block, wrap: true }]];
    for (const [columns, rows, rule] of cases) {
      const where = `${columns} x ${rows} ${JSON.stringify(rule)}`;
      game.openBoard(columns, rows, new Uint8Array(0), [""], rule);
      const all = levels(game.state.mostMade);
      // One after another from 1 to the most made, none empty.
      assert.equal(all[0].low, 1, where);
      assert.equal(all.at(-1).high, game.state.mostMade, where);
      all.forEach((level, i) => assert.ok(level.low <= level.high && (i === 0 || level.low === all[i - 1].high + 1), where));
      for (const level of all) {
        assert.ok(game.newLevel(level.name, 31 * level.low + columns), `${where} ${level.name}: ${text(game)}`);
        assert.equal(game.state.puzzle.level, level.name);
        assert.ok(game.state.par >= level.low && game.state.par <= level.high, `${where} ${level.name}: par ${game.state.par}`);
      }
    }
    // A hard 20 x 20 puzzle is no set of crosses apart: nearly every press
    // of its fewest has another within two steps, where their crosses meet.
    game.openBoard(20, 20, new Uint8Array(0), [""], PLAIN);
    assert.ok(game.newLevel("hard", 5));
    engine.setLights(game.state.lights);
    const presses = [...engine.solve().presses].flatMap((pressed, cell) => (pressed ? [cell] : []));
    const near = presses.filter((a) => presses.some((b) => b !== a && Math.abs((a % 20) - (b % 20)) + Math.abs(Math.floor(a / 20) - Math.floor(b / 20)) <= 2));
    assert.ok(presses.length >= 80 && near.length >= 0.95 * presses.length, `${near.length} of ${presses.length}`);
  });

  test("a win says Matched par only without help, and says which help otherwise", () => {
    const game = createGame(engine);
    const fewest = () => {
      engine.setLights(game.state.lights);
      return engine.solve().presses;
    };
    const cases = [
      ["none", "Solved in 5 moves; par 5. Matched par!"],
      ["hint", "Solved in 5 moves; par 5. Helped by 1 hint, so par is not matched."],
      ["solve", "Solved in 5 moves; par 5. Helped by Solve, so par is not matched."],
      ["hint after a reset", "Solved in 5 moves; par 5. Helped by 1 hint, so par is not matched."],
      ["an extra press", "Solved in 7 moves; par 5."],
    ];
    for (const [help, words] of cases) {
      game.newPuzzle(5, 11, 5, 5);
      if (help === "hint") game.hint();
      if (help === "solve") game.solve();
      if (help === "hint after a reset") {
        game.hint();
        game.act(0);
        game.reset();
      }
      if (help === "an extra press") {
        game.act(0);
        game.act(0);
      }
      pressAll(game, fewest());
      assert.equal(text(game), words, help);
    }
    // New puzzle and Solve word their proof alike; where the maker cannot
    // prove a par, its words leave room for Solve's proof of one board.
    game.openBoard(3, 3, new Uint8Array(9).fill(1), [""], { shape: SHAPES.block, wrap: true, colours: 6, goal: 0 });
    game.solve();
    assert.equal(game.state.cannotProve, true);
    assert.match(text(game), game.state.panel.proven ? /^\d+ press(es)? ringed on the board, and no fewer can do it\.$/ : /ringed on the board: the fewest are at most \d+, at least \d+\./);
    assert.equal(game.newPuzzle(2, 1), false);
    assert.match(text(game), /too many for the maker to prove a puzzle's par in the time it gives each board it tries \(Solve, for one board, goes through them all where it can\)/);
    game.openBoard(5, 5, new Uint8Array(0), [""], PLAIN);
    assert.ok(game.newPuzzle(4, 2));
    assert.equal(text(game), "A new puzzle: turn every light off. Par 4: 4 presses, and no fewer can do it.");
  });

  test("one record a game: help is sticky whatever mode or Undo follows, and Set-up and back goes on with the same game", () => {
    const game = createGame(engine);
    const fewest = () => {
      engine.setLights(game.state.lights);
      return engine.solve().presses;
    };
    // Fault 1: Solve, Set up, Play, the ringed presses: still helped; so
    // is Solve seen in Set-up.
    for (const where of ["play", "setup"]) {
      game.newPuzzle(9, 3, 5, 5);
      if (where === "setup") game.setMode("setup");
      game.solve();
      const marks = game.state.marks.slice();
      if (where === "play") game.setMode("setup");
      game.setMode("play");
      pressAll(game, marks);
      assert.equal(text(game), "Solved in 9 moves; par 9. Helped by Solve, so par is not matched.", where);
    }
    // Fault 2: three presses, Set up and Play: the moves and par go on.
    for (const right of [true, false]) {
      game.newPuzzle(12, 5, 5, 5);
      const start = game.state.start.slice();
      const presses = [...fewest()].flatMap((pressed, cell) => (pressed ? [cell] : []));
      const three = right ? presses.slice(0, 3) : [0, 1, 2].map((n) => [...Array(25).keys()].filter((cell) => !presses.includes(cell))[n]);
      for (const cell of three) game.act(cell);
      game.setMode("setup");
      game.setMode("play");
      assert.deepEqual([game.state.moves, game.state.par, game.state.start, game.state.puzzle?.k], [3, 12, start, 12], `right ${right}`);
      pressAll(game, fewest());
      assert.match(text(game), right ? /^Solved in 12 moves; par 12\. Matched par!$/ : /^Solved in \d+ moves; par 12\.$/);
    }
    // A light changed in Set-up: a new game on that board, its own par,
    // the help of the game it came from.
    game.newPuzzle(6, 8, 5, 5);
    game.hint();
    game.setMode("setup");
    for (const cell of [0, 1, 5]) game.act(cell);
    game.setMode("play");
    engine.setLights(game.state.lights);
    assert.deepEqual([game.state.moves, game.state.puzzle, game.state.par, game.state.record.helped.hints], [0, null, engine.solve().count, 1]);
    // Fault 3: a win undone and won again is the same game, its record
    // the same one (the page counts a record's win once).
    game.newPuzzle(4, 9, 5, 5);
    const record = game.state.record;
    pressAll(game, fewest());
    record.counted = true;
    for (let i = 0; i < 5; ++i) {
      const last = game.state.focus;
      game.undo();
      game.act(last);
      assert.equal(game.state.won, true);
    }
    assert.equal(game.state.record, record);
    assert.equal(record.counted, true);
  });

  test("saves from earlier pages load, whatever field they lack, or are refused whole", () => {
    const game = createGame(engine);
    game.newPuzzle(5, 1, 5, 5);
    game.act(3);
    const now = game.save().now;
    // An earlier page's game: help, time and start on it, no records, no
    // message (fault 9).
    const { message, record, setupFrom, ...older } = now;
    const kept = { now: { ...older, helped: { hints: 2, solved: false }, time: 6000, started: true }, history: [] };
    const again = createGame(engine);
    assert.equal(again.restore(JSON.parse(JSON.stringify(kept))), true);
    assert.deepEqual([again.state.message, again.state.record.time, again.state.record.helped.hints, again.state.moves], [[], 6000, 2, 1]);
    for (const bad of [{ now: { ...kept.now, rule: null } }, { now: { ...kept.now, lights: 5 } }]) assert.equal(again.restore(bad), false);
    void message, record, setupFrom;
  });

  test("a game kept and brought back mid-way goes on with its moves, par, undo and day, and is won at par", () => {
    const game = createGame(engine);
    game.dayPuzzle("2026-12-24");
    const par = game.state.par;
    engine.setLights(game.state.lights);
    const presses = [...engine.solve().presses].flatMap((pressed, cell) => (pressed ? [cell] : []));
    for (const cell of presses.slice(0, 3)) game.act(cell);
    game.tick(65_000);
    const kept = JSON.parse(JSON.stringify(game.save()));
    const again = createGame(engine);
    assert.equal(again.restore(kept), true);
    const s = again.state;
    assert.deepEqual([s.moves, s.par, s.puzzle.day, s.puzzle.number, s.record.time, s.mode], [3, par, "2026-12-24", 358, 65_000, "play"]);
    assert.deepEqual(s.start, game.state.start);
    again.undo();
    assert.equal(s.moves, 2);
    for (const cell of presses.slice(2)) again.act(cell);
    assert.equal(text(again), `Solved in ${par} moves; par ${par}. Matched par!`);
    // A won game comes back won, its board at the goal and its par kept.
    assert.equal(again.restore(JSON.parse(JSON.stringify(again.save()))), true);
    assert.deepEqual([again.state.won, again.state.par, lit(again)], [true, par, 0]);
    // What it cannot use changes nothing.
    for (const bad of [null, {}, { now: { ...kept.now, lights: "2" } }, { now: { ...kept.now, columns: 30 } }, { ...kept, history: [1] }]) {
      assert.equal(again.restore(bad), false, JSON.stringify(bad)?.slice(0, 40));
      assert.equal(again.state.won, true);
    }
  });
});

describe("what is kept", () => {
  test("one record a game: a day's first finished attempt is its result, later ones practice; the streak counts days won on their own date, the archive apart", () => {
    const stats = readStats(JSON.parse(JSON.stringify(emptyStats())));
    const none = { hints: 0, solved: false };
    const win = (day, moves, par, { helped = none, onDay = true, time = 60_000 } = {}) => {
      recordStart(stats, { day });
      return recordWin(stats, { moves, par, time, helped, day, onDay, keys: bestKeys({ day, level: null }, 5, 5, "") });
    };
    assert.equal(win("2026-12-24", 9, 9), true);
    assert.equal(win("2026-12-25", 11, 9), true);
    assert.deepEqual([streakNow(stats, "2026-12-25"), streakNow(stats, "2026-12-26"), streakNow(stats, "2026-12-27")], [2, 2, 0]);
    // The day again, at par: practice, which counts for nothing (fault 6).
    assert.equal(win("2026-12-25", 9, 9), false);
    assert.deepEqual([stats.played, stats.won, stats.days["2026-12-25"].moves], [2, 2, 11]);
    // Ten past days won in one sitting on the 28th are the archive's: the
    // streak is today's alone (fault 5); a day from long ago breaks nothing.
    for (let day = 10; day <= 19; ++day) win(`2026-12-${day}`, 8, 8, { onDay: false });
    win("2026-12-28", 8, 8, { helped: { hints: 2, solved: false } });
    assert.equal(streakNow(stats, "2026-12-28"), 1);
    win("2026-11-28", 8, 8, { onDay: false });
    assert.deepEqual([streakNow(stats, "2026-12-28"), bestStreak(stats)], [1, 2]);
    assert.deepEqual(
      [stats.played, stats.won, stats.atPar, stats.helped, stats.over, stats.best["day 2026-12-25"], stats.best["day 2026-12-28"]],
      [14, 14, 12, 1, [12, 0, 1, 0, 0, 0], 11, undefined],
    );
    assert.deepEqual(archive(stats).slice(0, 2).map((day) => [day.label, day.onDay]), [["2026-12-28", true], ["2026-12-25", true]]);
    // An attempt left unfinished keeps its time and help, until the day's
    // result is in.
    recordTry(stats, "2026-12-29", { time: 6000, helped: { hints: 1, solved: false } }, "2026-12-29");
    assert.deepEqual(stats.tries["2026-12-29"], { time: 6000, helped: { hints: 1, solved: false } });
    win("2026-12-29", 8, 8);
    assert.equal(stats.tries["2026-12-29"], undefined);
    // Back from storage as it was; what is not stats is left out.
    assert.deepEqual(readStats(JSON.parse(JSON.stringify(stats))), stats);
    assert.deepEqual(readStats({ played: -1, over: [1], best: { a: "x" }, days: { "2026-01-01": { moves: "x" }, nonsense: {} } }), emptyStats());
    // An earlier page's stats keep their counts; their streak, which no
    // days stand behind, is set aside with a note.
    const old = readStats({ played: 5, won: 4, atPar: 2, helped: 1, over: [2, 1, 0, 0, 0, 0], streak: 10, bestStreak: 10, lastDay: "2026-12-20", best: { "day 2026-12-20": 7 } });
    assert.deepEqual([old.played, old.won, old.best["day 2026-12-20"], streakNow(old, "2026-12-20"), bestStreak(old)], [5, 4, 7, 0, 0]);
    assert.match(old.note, /^A streak of 10 kept by an earlier version of the page is set aside/);
  });

  test("a day not yet come, or before the first, is refused in plain words", () => {
    assert.equal(dayRefusal("2027-01-05", "2027-01-05"), null);
    assert.equal(dayRefusal("2026-01-01", "2027-01-05"), null);
    assert.equal(dayRefusal("2030-06-01", "2027-01-05"), "The puzzle of 2030-06-01 is not out yet: today is 2027-01-05.");
    for (const day of ["0000-01-01", "1969-12-31", "2025-12-31"]) assert.equal(dayRefusal(day, "2027-01-05"), `There is no puzzle of ${day}: the first puzzle of the day was on 2026-01-01.`);
    // The game refuses them and keeps its board (fault 8).
    const game = createGame(engine);
    game.dayPuzzle("2027-01-05", { today: "2027-01-05" });
    const board = game.state.lights.slice();
    for (const day of ["0000-01-01", "1969-12-31", "2030-06-01"]) {
      assert.equal(game.dayPuzzle(day, { today: "2027-01-05" }), false);
      assert.match(text(game), /^(There is no puzzle|The puzzle of 2030-06-01 is not out yet)/);
      assert.deepEqual([game.state.lights, game.state.puzzle.day], [board, "2027-01-05"]);
    }
  });

  test("the day's result to share holds the day, moves against par, time and help, and nothing of the board", () => {
    const link = "https://example.org/quorvex.html#day=2026-12-24";
    assert.equal(
      shareText({ number: 358, day: "2026-12-24", moves: 11, par: 9, time: 83_400, helped: { hints: 1, solved: false } }, link),
      `Quorvel, day 358 (2026-12-24)\nSolved in 11 moves: par +2 (par 9)\nTime 1:23, with 1 hint\n${"■".repeat(9)}□□ + help\n${link}`,
    );
    assert.equal(
      shareText({ number: 1, day: "2026-01-01", moves: 6, par: 6, time: 3_725_000, helped: { hints: 0, solved: false }, onDay: false }, "quorvex.html#day=2026-01-01"),
      `Quorvel, day 1 (2026-01-01), from the archive\nSolved in 6 moves: at par (par 6)\nTime 1:02:05, no help\n${"■".repeat(6)}\nquorvex.html#day=2026-01-01`,
    );
    // Long games keep the picture at 20 squares at most.
    assert.equal([...picture(70, 50, { hints: 0, solved: false })].length, 18);
  });


  test("the words follow the board: ringed presses, answers, hints in Set-up, no answer", () => {
    const game = createGame(engine);
    game.openBoard(5, 5, new Uint8Array(25).fill(1), ["From the test."]);
    game.solve();
    assert.equal(text(game), "15 presses ringed on the board, and no fewer can do it.");
    game.chooseAnswer(3);
    assert.equal(text(game), `Answer 4: ${game.state.marks.reduce((a, b) => a + b, 0)} presses ringed on the board.`);
    const first = game.state.marks.indexOf(1);
    game.act(first);
    assert.equal(game.state.panel, null, "a press leaves no answer for the old board on show");
    assert.match(text(game), /^\d+ ringed presses to go\.$/);
    game.undo();
    game.setMode("setup");
    game.hint();
    assert.match(text(game), /^Hint: press row \d, column \d, in Play mode/);
    game.resize(1, 6);
    assert.match(text(game), /^A dark board of 1 column by 6 rows/);
    game.solve();
    assert.equal(text(game), "All lights are off already: nothing to press.");
  });

  test("a board with no answer gets the fewest lights to change, and changing them gives it one", () => {
    const game = createGame(engine);
    for (const [columns, rows, cells] of [[5, 5, [0]], [5, 5, [1, 2, 3]], [4, 4, [0]], [9, 9, [0, 1, 3]], [19, 19, [0, 5]]]) {
      const lights = new Uint8Array(columns * rows);
      for (const cell of cells) lights[cell] = 1;
      game.openBoard(columns, rows, lights, [""]);
      assert.equal(game.state.par, null, `${columns} x ${rows}`);
      game.solve();
      assert.equal(game.state.panel.kind, "unsolvable");
      const count = game.state.panel.repair.count;
      if (columns === 5) assert.equal(count, 1);
      assert.equal(game.state.changes.reduce((a, b) => a + b, 0), count);
      game.applyChanges();
      assert.notEqual(game.state.par, null, `${columns} x ${rows}`);
    }
  });

  test("under other rules a new puzzle is won at par by its marks, and a board with no answer is changed to one with", () => {
    const game = createGame(engine);
    game.newPuzzle(5, 1, 5, 5);
    const rules = [
      [{ shape: SHAPES.x, wrap: false, colours: 2, goal: 0 }, 5, 5],
      [{ shape: SHAPES.cross, wrap: true, colours: 3, goal: 1 }, 5, 5],
      [{ shape: SHAPES.block, wrap: false, colours: 6, goal: 0 }, 4, 3],
      [{ shape: SHAPES.sigma, wrap: true, colours: 9, goal: 4 }, 3, 2],
    ];
    for (const [rule, columns, rows] of rules) {
      game.resize(columns, rows);
      const before = game.state.lights.slice();
      assert.equal(game.setRule(rule), true);
      assert.equal(game.state.plain, false);
      assert.deepEqual(game.state.lights, before.map((light) => Math.min(light, rule.colours - 1)));
      assert.ok(game.newPuzzle(6, 42), text(game));
      assert.equal(game.state.par, 6);
      game.solve();
      assert.equal(game.state.panel.count, 6);
      // Each ringed button as many times as its mark, as a player does.
      const marks = game.state.marks.slice();
      marks.forEach((count, cell) => {
        for (let i = 0; i < count; ++i) game.act(cell);
      });
      assert.equal(text(game), "Solved in 6 moves; par 6. Helped by Solve, so par is not matched.", JSON.stringify(rule));
      // A board with no answer, where the rule has some.
      const lights = new Uint8Array(columns * rows).fill(rule.goal);
      let unsolvable = null;
      for (let cell = 0; cell < lights.length && unsolvable === null; ++cell) {
        const trial = lights.slice();
        trial[cell] = (trial[cell] + 1) % rule.colours;
        game.openBoard(columns, rows, trial, [""], rule);
        if (game.state.par === null) unsolvable = trial;
      }
      if (game.state.answerCount === 1) {
        assert.equal(unsolvable, null);
        continue;
      }
      assert.notEqual(unsolvable, null, JSON.stringify(rule));
      game.solve();
      assert.equal(game.state.panel.kind, "unsolvable");
      assert.notEqual(game.state.panel.reason.boardSum, game.state.panel.reason.goalSum);
      assert.equal(game.state.panel.repair.count, 1);
      game.applyChanges();
      assert.notEqual(game.state.par, null);
      // The answers one by one, in their stated order, from the first.
      game.solve();
      game.walkAnswer(true);
      game.walkAnswer(false);
      assert.equal(game.state.panel.walk.number, 1);
      assert.match(text(game), /^Answer 2 of [\d,]+: \d+ press/);
    }
    // Too many answers to go through: par is said to be a bound, and the
    // maker says it cannot prove one.
    game.openBoard(20, 20, new Uint8Array(400), [""], { shape: SHAPES.cross, wrap: true, colours: 9, goal: 0 });
    for (let cell = 0; cell < 400; cell += 7) game.act(cell);
    game.openBoard(20, 20, game.state.lights, ["Pressed."], game.state.rule);
    assert.equal(game.state.parProven, false);
    // Solve says how far the search got: at most the presses it rings, at
    // least the bound it proved.
    game.solve();
    const [, most, least] = text(game).match(/ringed on the board: the fewest are at most (\d+), at least (\d+)\./);
    assert.ok(Number(least) <= Number(most) && Number(most) === game.state.marks.reduce((a, b) => a + b, 0));
    const torus = { shape: SHAPES.cross, wrap: true, colours: 3, goal: 0 };
    game.openBoard(20, 20, new Uint8Array(400), [""], torus);
    assert.equal(game.state.canMake, false);
    assert.equal(game.newPuzzle(5, 1), false);
    assert.match(text(game), /has 1,594,323 answers: too many for the maker to prove a puzzle's par/);
    // Monday's puzzle, an address without a rule and a file are plain.
    game.dayPuzzle(new Date(2026, 11, 21));
    assert.equal(game.state.plain, true);
    game.undo();
    assert.equal(game.state.plain, false, "undo brings the rule back");
  });

  test("a change of rule keeps the board, a light past the new last colour brought down to it, and Undo brings back rule and board", () => {
    const game = createGame(engine);
    const three = { shape: SHAPES.cross, wrap: false, colours: 3, goal: 0 };
    const board = Uint8Array.from({ length: 25 }, (_, cell) => (cell * 7) % 3);
    game.openBoard(5, 5, board, [""], three);
    game.setMode("play");
    const changes = [
      [{ wrap: true }, false],
      [{ shape: SHAPES.x }, false],
      [{ goal: 2 }, false],
      [{ colours: 5 }, false],
      [{ shape: SHAPES.cross, wrap: false, colours: 2, goal: 0 }, true],
    ];
    let rule = three;
    for (const [change, lowered] of changes) {
      const before = game.state.lights.slice();
      rule = { ...rule, ...change };
      assert.equal(game.setRule(rule), true);
      const s = game.state;
      assert.deepEqual(s.lights, before.map((light) => Math.min(light, rule.colours - 1)), JSON.stringify(change));
      assert.equal(s.mode, "play");
      engine.setLights(s.lights);
      const fewest = engine.solve();
      assert.equal(s.par, fewest.count < 0 ? null : fewest.count);
      const kept = lowered ? "The board is kept, each light past colour 1 brought down to 1; " : "The board is kept; ";
      assert.ok(text(game).includes(kept), text(game));
    }
    assert.equal(game.state.plain, true);
    for (let i = changes.length - 1; i >= 0; --i) game.undo();
    assert.deepEqual(game.state.rule, three);
    assert.deepEqual(game.state.lights, board);
  });

  test("a change of rule's par left for later is found before the next change, and undo brings back the par of each", () => {
    const game = createGame(engine);
    const board = Uint8Array.from({ length: 25 }, (_, cell) => (cell * 3) % 2);
    game.openBoard(5, 5, board, [""], PLAIN);
    game.setMode("play");
    const fewest = (lights) => {
      engine.setLights(lights);
      const found = engine.solve();
      return found.count < 0 ? null : found.count;
    };
    const x = { ...PLAIN, shape: SHAPES.x };
    const block = { ...PLAIN, shape: SHAPES.block };
    game.setRule(x, { later: true });
    assert.equal(game.state.parLater !== null, true);
    game.setRule(block, { later: true });
    game.settlePar();
    const blockPar = game.state.par;
    game.undo();
    assert.notEqual(game.state.par, null);
    assert.equal(game.state.par, fewest(board), "the par under x, found before the change to block");
    game.setRule(block, { later: true });
    game.settlePar();
    assert.equal(game.state.par, blockPar);
  });

  test("the difficulties offered are those the maker makes, from any seed; none where it can make none", () => {
    const game = createGame(engine);
    const cases = [
      [{ shape: SHAPES.cross, wrap: true, colours: 2, goal: 0 }, 5, 5],
      [{ shape: SHAPES.sigma, wrap: true, colours: 4, goal: 0 }, 5, 5],
      [{ shape: SHAPES.block, wrap: false, colours: 3, goal: 1 }, 5, 5],
      [{ shape: SHAPES.x, wrap: false, colours: 8, goal: 0 }, 4, 4],
      [{ shape: SHAPES.cross, wrap: true, colours: 3, goal: 0 }, 12, 7],
    ];
    for (const [rule, columns, rows] of cases) {
      const where = `${JSON.stringify(rule)} ${columns} x ${rows}`;
      game.openBoard(columns, rows, new Uint8Array(0), [""], rule);
      const s = game.state;
      assert.ok(s.canMake && s.mostMade >= 1 && s.mostMade <= s.mostPresses, where);
      for (let k = 1; k <= s.mostMade; ++k) {
        for (const seed of [k, 7919 * k]) {
          assert.ok(game.newPuzzle(k, seed), `${where}: ${k}: ${text(game)}`);
          engine.setLights(s.lights);
          const fewest = engine.solve();
          assert.deepEqual([s.par, fewest.count, fewest.proven], [k, k, true], where);
        }
      }
    }
    game.openBoard(20, 20, new Uint8Array(0), [""], { shape: SHAPES.cross, wrap: false, colours: 7, goal: 0 });
    assert.deepEqual([game.state.canMake, game.state.cannotProve], [false, true]);
  });

  test("a file name is written as the shell needs it", () => {
    for (const name of ["board.txt", "my puzzle.txt", "it's.txt", "a$b`c\".txt", "-x", "naïve ☀.txt"]) {
      const run = spawnSync("sh", ["-c", `printf %s ${shellWord(name)}`]);
      assert.equal(run.stdout.toString(), name);
    }
    assert.equal(shellWord("board.txt"), "board.txt");
  });
});
