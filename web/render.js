// The one way from the model (model.js) to the screen: the board's lights
// and their sizes in the room the game screen leaves them, the rule, the
// levels, the moves, par and time, the words, the game's buttons or a win's
// next steps, the answers, the console box. Reads the game's state (and the
// player's choice of level, view.wanted) and changes nothing in it.

import { SHAPES, shapeText } from "./address.js";
import { CANNOT_PROVE, clock, countWords, goalWords, levelFor, levels } from "./model.js";

const GAP = 0.12; // of a light, between lights
const SMALLEST = 24; // px: the smallest touch target allowed
const LARGEST = 96;
const LEVEL_WORDS = { easy: "Easy", medium: "Medium", hard: "Hard", expert: "Expert" };

// Parts of a message: words as text, a file name isolated in <bdi>, so
// that its direction never turns the page's own words around.
function parts(...pieces) {
  return pieces.map((piece) => {
    if (typeof piece === "string") return document.createTextNode(piece);
    const name = document.createElement("bdi");
    name.textContent = piece.name;
    return name;
  });
}

function paragraph(...pieces) {
  const p = document.createElement("p");
  p.append(...parts(...pieces));
  return p;
}

function choices(label, items, chosen, onChoose) {
  const list = document.createElement("div");
  list.className = "choices";
  list.setAttribute("role", "group");
  list.setAttribute("aria-label", label);
  for (const item of items) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "choice";
    button.textContent = item.label;
    button.setAttribute("aria-pressed", String(item.index === chosen));
    button.addEventListener("click", () => onChoose(item.index));
    list.append(button);
  }
  return list;
}

// Light size from the room the game screen leaves the board (its width and
// height, which the header, the words and the buttons do not take): as big
// as fits, up to LARGEST, so that the whole board is on the screen at every
// size. Where that is under SMALLEST, the player may zoom (view.zoomed) to
// lights of SMALLEST, and the frame then scrolls inside the room. The room
// is measured before anything on the page is changed (its size never comes
// from the board), so that the measuring costs no layout of its own; only
// Zoom's coming or going, which can change the room, costs a second.
function layoutBoard(view, columns, rows, measure, again = true) {
  const room = measure();
  const wide = room.width - view.framePadding;
  const tall = room.height - view.framePadding;
  const gapOf = (light) => Math.max(light < 12 ? 1 : 2, Math.floor(light * GAP));
  const fits = (light, count, length) => light * count + gapOf(light) * (count - 1) <= length;
  // The estimate leaves out the least gap, which small lights can outgrow.
  let fit = Math.max(1, Math.min(LARGEST, Math.floor(wide / (columns + GAP * (columns - 1))), Math.floor(tall / (rows + GAP * (rows - 1)))));
  while (fit > 1 && !(fits(fit, columns, wide) && fits(fit, rows, tall))) --fit;
  const small = fit < SMALLEST;
  if (view.zoom.hidden === small && again) {
    view.zoom.hidden = !small;
    return layoutBoard(view, columns, rows, measure, false);
  }
  const zoomed = small && view.zoomed;
  const light = zoomed ? SMALLEST : fit;
  const gap = gapOf(light);
  const size = `${light}px ${gap}px`;
  if (view.board.dataset.size !== size) {
    view.board.dataset.size = size;
    view.board.style.setProperty("--light", `${light}px`);
    view.board.style.setProperty("--gap", `${gap}px`);
  }
  view.zoom.setAttribute("aria-pressed", String(zoomed));
  // A zoomed board scrolls with nothing else to show it.
  view.scrollNote.hidden = !zoomed;
  view.scrollNote.textContent = `Zoomed: scroll the board to see all ${columns} x ${rows} lights.`;
}

function drawBoard(s, view, measure) {
  const cells = s.columns * s.rows;
  // The lights are kept from one size to the next, only those missing
  // made and those left over taken away: a change to 20 x 20 makes no more
  // than it must.
  if (view.board.dataset.columns !== String(s.columns)) {
    view.board.dataset.columns = String(s.columns);
    view.board.style.setProperty("--columns", s.columns);
  }
  const more = [];
  for (let cell = view.board.children.length; cell < cells; ++cell) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "light";
    button.dataset.cell = cell;
    // The light's colour as a number, and a corner's: presses or weight.
    button.append(document.createElement("span"), document.createElement("span"));
    button.lastChild.className = "badge";
    more.push(button);
  }
  if (more.length > 0) view.board.append(...more);
  while (view.board.children.length > cells) view.board.lastChild.remove();
  layoutBoard(view, s.columns, s.rows, measure);
  view.board.setAttribute("aria-label", `Board, ${s.columns} by ${s.rows}`);
  view.board.classList.toggle("won", s.won);
  const buttons = view.board.children;
  // A press (or a flip) on the board, view.pressed, animates the lights it
  // changed, by the compositor alone (a transform), from the frame that
  // shows it; not for a player who asks for less motion.
  const shown = s.lights.join("");
  const was = view.board.dataset.shown ?? "";
  view.board.dataset.shown = shown;
  const moved = view.pressed === true && was.length === shown.length && !matchMedia("(prefers-reduced-motion: reduce)").matches;
  view.pressed = false;

  // Two colours with goal 0 are lit and dark as on the plain board; more
  // show each light's colour as a number too.
  const numbered = !(s.rule.colours === 2 && s.rule.goal === 0);
  for (let cell = 0; cell < cells; ++cell) {
    const button = buttons[cell];
    const colour = s.lights[cell];
    const lit = colour !== 0;
    const presses = s.marks === null ? 0 : s.marks[cell];
    const marked = presses !== 0;
    const weight = s.pattern === null ? 0 : s.pattern[cell];
    const under = weight !== 0;
    const change = s.changes !== null && s.changes[cell] !== 0;
    // The corner is drawn from an attribute, not text: the button's name
    // says it in words. With a corner taken, the light's number moves to
    // the other one ("cornered"), so that the ring and the corner leave it
    // whole at every size.
    const badge = s.plain ? "" : under ? String(weight) : presses > 1 || (marked && s.rule.colours > 2) ? `×${presses}` : "";
    const looks = [numbered ? `light numbered c${colour}` : "light"];
    if (numbered && badge !== "") looks.push("cornered");
    if (lit && !numbered) looks.push("lit");
    if (marked) looks.push("marked");
    if (under) looks.push("pattern");
    if (change) looks.push("change");
    if (cell === s.hint) looks.push("hint");
    if (moved && was[cell] !== shown[cell]) button.animate([{ transform: "scale(0.82)" }, { transform: "none" }], { duration: 180, easing: "ease-out" });
    const className = looks.join(" ");

    if (button.className !== className) button.className = className;
    const number = numbered ? String(colour) : "";
    if (button.firstChild.textContent !== number) button.firstChild.textContent = number;
    if (button.lastChild.dataset.badge !== badge) button.lastChild.dataset.badge = badge;
    const tab = cell === s.focus ? 0 : -1;
    if (button.tabIndex !== tab) button.tabIndex = tab;
    let name = `Row ${Math.floor(cell / s.columns) + 1}, column ${(cell % s.columns) + 1}, ${numbered ? `colour ${colour}` : lit ? "lit" : "dark"}`;
    if (marked) name += presses > 1 ? `, press ${presses} times` : ", press";
    if (under) name += s.plain ? ", in the pattern" : `, weight ${weight}`;
    if (change) name += ", change";
    if (cell === s.hint) name += ", hint";
    if (button.getAttribute("aria-label") !== name) button.setAttribute("aria-label", name);
  }
}

function drawPanel(s, view, actions) {
  const panel = s.panel;
  if (panel === null) {
    view.answers.replaceChildren(paragraph("Solve rings the fewest presses on the board; Hint shows the next one."));
    return;
  }
  const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;
  if (!s.plain) {
    drawRulePanel(s, view, actions, plural);
    return;
  }
  if (panel.kind === "solved") {
    const shown = panel.chosen >= 0 && panel.five ? panel.five.answers[panel.chosen] : s.marks;
    const other = panel.chosen >= 0 && panel.chosen !== panel.five?.fewest;
    const ringed = other ? ` Ringed on the board: answer ${panel.chosen + 1}${shown ? `, ${plural(shown.reduce((a, b) => a + b, 0), "press", "presses")}` : ""}.` : ", ringed on the board.";
    const nodes = [paragraph(`The fewest presses: ${panel.count}${other ? "." : ""}${ringed} In Play mode, press them in any order.`)];
    if (panel.five) {
      const items = panel.five.answers.map((answer, i) => {
        const notes = [];
        if (i === 0) notes.push("the quick answer, which the console prints");
        if (i === panel.five.fewest) notes.push("the fewest");
        const count = answer.reduce((a, b) => a + b, 0);
        return { index: i, label: `Answer ${i + 1}: ${plural(count, "press", "presses")}${notes.length ? ` (${notes.join("; ")})` : ""}` };
      });
      nodes.push(paragraph("Every 5 x 5 board that can be solved has four answers:"), choices("The four answers", items, panel.chosen, actions.chooseAnswer));
    } else {
      nodes.push(paragraph(panel.nullity === 0 ? "This size has one answer for every board." : `Boards of this size that can be solved have ${2 ** panel.nullity} answers each; this is one with the fewest presses.`));
    }
    view.answers.replaceChildren(...nodes);
    return;
  }
  const five = s.columns === 5 && s.rows === 5;
  const items = panel.shown.map((set) => ({
    index: set.index,
    label: `${five ? `Pattern ${"AB"[set.index]}` : `Pattern ${set.index + 1}`}: ${plural(set.common, "lit cell", "lit cells")} under it (${set.common % 2 === 1 ? "odd" : "even"})`,
  }));
  const fix = document.createElement("button");
  fix.type = "button";
  fix.id = "apply-changes";
  fix.textContent = panel.repair.count === 1 ? "Change that light" : `Change those ${panel.repair.count} lights`;
  fix.addEventListener("click", actions.applyChanges);
  const odd = panel.sets.filter((set) => set.common % 2 === 1).length;
  view.answers.replaceChildren(
    paragraph(
      "This board cannot be solved. Pressing every button of a pattern below changes nothing, so each press flips an even number of the pattern's lights: the number of lit cells under a pattern stays odd or even for ever. A dark board has none, an even number; under the patterns marked odd, this board has an odd number.",
    ),
    ...(panel.sets.length > 4 ? [paragraph(`This size has ${panel.sets.length} such patterns; the ${odd} with an odd count are listed.`)] : []),
    choices("Patterns that change nothing", items, panel.chosen, actions.choosePattern),
    paragraph(`The fewest lights to change that make it solvable: ${panel.repair.count}, marked with a square on the board${five ? " (on 5 x 5, one always does)" : ""}.`),
    fix,
  );
}

// The answers of a rule other than the plain one: the fewest and how many
// there are, walked one by one; or why the board has none.
function drawRulePanel(s, view, actions, plural) {
  const panel = s.panel;
  const k = s.rule.colours;
  if (panel.kind === "solved") {
    const walk = panel.walk;
    const ringed = s.marks.reduce((a, b) => a + b, 0);
    const all = countWords(panel.answerCount);
    const fewest = `The fewest presses: ${panel.proven ? panel.count : `at most ${panel.count}, at least ${panel.least}`}`;
    const shown = walk === null ? `${fewest}, ringed on the board.` : `${fewest}. Ringed on the board: answer ${walk.number + 1} of ${all}, ${plural(ringed, "press", "presses")}.`;
    const nodes = [
      paragraph(`${shown} In Play mode, press them in any order${k > 2 ? ", each button as many times as its corner says" : ""}.`),
      paragraph(panel.answerCount === 1 ? "Under this rule every board of this size that can be solved has one answer." : `Under this rule every board of this size that can be solved has ${countWords(panel.answerCount)} answers.`),
    ];
    if (panel.answerCount !== 1) {
      const next = walk === null ? `Show answer 1 of ${all}` : walk.last ? `Back to answer 1 of ${all}` : `Show answer ${walk.number + 2} of ${all}`;
      nodes.push(choices("The answers, one by one", [{ index: 0, label: next }, ...(walk === null ? [] : [{ index: 1, label: "The fewest again" }])], -1, actions.walkAnswer));
    }
    view.answers.replaceChildren(...nodes);
    return;
  }
  const { reason, repair } = panel;
  const nodes = [
    paragraph(
      `This board cannot be solved. The number in a light's corner is its weight (one with none weighs 0). Add up each light's colour times its weight, mod ${k}: a press never changes that sum. At the goal it is ${reason.goalSum}; on this board it is ${reason.boardSum}, so no presses can take it there.`,
    ),
  ];
  if (repair.count < 0) {
    nodes.push(paragraph("Under this rule and size boards fall into too many classes for the page to find the fewest lights to change."));
  } else {
    const fix = document.createElement("button");
    fix.type = "button";
    fix.id = "apply-changes";
    fix.textContent = repair.count === 1 ? "Change that light" : `Change those ${repair.count} lights`;
    fix.addEventListener("click", actions.applyChanges);
    nodes.push(paragraph(`The fewest lights to change that make it solvable: ${repair.count}, marked with a square on the board.`), fix);
  }
  view.answers.replaceChildren(...nodes);
}

// The rule's words at the top and its controls, as the game has it.
const SHAPE_WORDS = {
  cross: "its own light and those beside it, above and below",
  x: "its own light and the four at its corners",
  block: "the 3 x 3 block round it",
  sigma: "the lights beside it, above and below, but not its own",
};

function drawRule(s, view) {
  const { shape, wrap, colours, goal } = s.rule;
  const name = shapeText(shape);
  const words = SHAPE_WORDS[name] ?? "the lights of the shape drawn in the rule's grid of boxes";
  const goalSentence = goalWords(s.rule);
  view.ruleWords.textContent = s.plain
    ? "Each button flips its own light and the lights beside it, above and below. Turn every light off."
    : `Each button ${colours === 2 ? "flips" : "steps"} ${words}${colours > 2 ? `, each to its next colour (0 to ${colours - 1}, then 0 again)` : ""}${wrap ? "; the edges wrap round" : ""}. ${goalSentence[0].toUpperCase()}${goalSentence.slice(1)}.`;
  view.setupWords.textContent = colours === 2 ? "flips one light" : "steps one light to its next colour";
  const drawn = s.drawing || !Object.hasOwn(SHAPES, name);
  view.shape.value = drawn ? "drawn" : name;
  // The boxes are there only while a shape is drawn.
  view.drawing.hidden = !drawn;
  for (const box of view.shapeGrid.children) box.checked = ((shape >>> Number(box.dataset.bit)) & 1) === 1;
  view.wrap.checked = wrap;
  view.colours.value = String(colours);
  if (view.goal.options.length !== colours) {
    view.goal.replaceChildren();
    for (let c = 0; c < colours; ++c) view.goal.add(new Option(String(c), String(c)));
  }
  view.goal.value = String(goal);
}

function drawConsole(s, view, run) {
  const shown = run();
  view.consoleTitle.replaceChildren(...parts(...shown.title));
  view.console.textContent = shown.output;
  view.console.hidden = shown.output === "";
}

// The level list and the exact number of presses, as the game can make
// them on this size and rule; the player's choice is kept through sizes
// that lack it, and comes back where they have it.
function drawPuzzle(s, view) {
  const most = s.canMake ? s.mostMade : 0;
  const all = levels(most);
  const key = all.map((level) => `${level.name} ${level.low}-${level.high}`).join();
  if (view.level.dataset.key !== key) {
    view.level.dataset.key = key;
    // Where the maker makes nothing, the list says where the reason is.
    view.level.replaceChildren(
      ...all.map((level) => new Option(`${LEVEL_WORDS[level.name]} (${level.low === level.high ? level.low : `${level.low} to ${level.high}`})`, level.name)),
      new Option(most > 0 ? "Exact number" : "None here: see More", "exact"),
    );
  }
  const wanted = view.wanted.level;
  view.level.value = wanted === "exact" ? "exact" : (levelFor(wanted, most)?.name ?? "exact");
  view.exact.hidden = view.level.value !== "exact" || most === 0;
  view.difficulty.max = String(Math.max(1, most));
  view.difficulty.value = String(Math.max(1, Math.min(view.wanted.presses, most)));
  const size = `${s.columns} x ${s.rows}`;
  view.newPuzzle.disabled = !s.canMake;
  view.level.disabled = !s.canMake;
  view.difficulty.disabled = !s.canMake;
  if (!s.canMake) {
    view.range.textContent = s.cannotProve
      ? `No new puzzle on ${size} under this rule: every board that can be solved has ${countWords(s.answerCount)} answers, ${CANNOT_PROVE}. Set one up instead, or take a smaller board.`
      : `No new puzzle on ${size} under this rule: the maker found none in the time it has. Set one up instead, or take a smaller board.`;
  } else {
    const ranges = all.map((level) => `${LEVEL_WORDS[level.name].toLowerCase()} ${level.low === level.high ? level.low : `${level.low} to ${level.high}`}`).join(", ");
    const most = s.mostMade === s.mostPresses ? "the most any board needs" : `no board needs more than ${s.mostPresses}`;
    view.range.textContent = `New puzzles on ${size}${s.plain ? "" : " under this rule"}, in fewest presses: ${ranges} (${most}).`;
  }
}

export function render(game, view, actions) {
  const s = game.state;
  drawBoard(s, view, () => ({ width: view.room.clientWidth, height: view.room.clientHeight }));
  view.moves.textContent = String(s.moves);
  view.par.textContent = s.parLater !== null ? "…" : s.par === null ? "none" : s.parProven ? String(s.par) : `at most ${s.par}`;
  view.time.textContent = clock(s.record.time);
  view.dayLabel.textContent = s.puzzle?.day ? `Day ${s.puzzle.number} (${s.puzzle.day})` : s.puzzle?.level ? LEVEL_WORDS[s.puzzle.level] : "";
  view.status.replaceChildren(...parts(...s.message));
  view.status.classList.toggle("won", s.won);
  // After a win the next steps take the game's buttons' place.
  view.actions.hidden = s.won;
  view.won.hidden = !s.won;
  view.share.hidden = !s.puzzle?.day;
  for (const radio of view.modes) radio.checked = radio.value === s.mode;
  view.columns.value = String(s.columns);
  view.rows.value = String(s.rows);
  drawPuzzle(s, view);
  // Undo with nothing to undo keeps the focus (a button turned off would
  // hand it on, and the next Enter would act on something else).
  for (const undo of [view.undo, view.wonUndo]) undo.setAttribute("aria-disabled", String(!game.canUndo()));
  const five = s.columns === 5 && s.rows === 5;
  view.save.disabled = !(s.plain && five);
  // The console program plays the plain rule only: its box is for those
  // boards, and this line says so under the others.
  view.consoleBox.hidden = !s.plain;
  view.fileNote.textContent = !s.plain
    ? "Puzzle files and the console program, quorvex, are for plain 5 x 5 boards (the cross, no wrap, two colours): saving is for those only, and a file loaded brings the plain rule back."
    : five
      ? ""
      : "Puzzle files hold 5 x 5 boards: saving is for those only.";
  drawRule(s, view);
  drawPanel(s, view, actions);
  if (view.consoleBox.open && !view.consoleBox.hidden) drawConsole(s, view, actions.consoleRun);
}
