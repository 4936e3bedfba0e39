// The scoreboard's page: reads the board's state from its event stream and
// draws it. Every text is put in as a text node, never as markup.
"use strict";

const SVG = "http://www.w3.org/2000/svg";
let last = null;           // the last state drawn
let boardHeard = true;     // the event stream is open
window.boardSeen = {};     // call -> when this page first showed it (ms), for the benchmarks
window.boardDrawn = 0;     // states drawn

function el(tag, text, cls) {
  const node = document.createElement(tag);
  if (text !== undefined && text !== null) node.appendChild(document.createTextNode(String(text)));
  if (cls) node.className = cls;
  return node;
}

function row(cells, header) {
  const tr = document.createElement("tr");
  for (const cell of cells) tr.appendChild(cell instanceof Node ? cell : el(header ? "th" : "td", cell));
  return tr;
}

function fill(id, rows) {
  const table = document.getElementById(id);
  table.replaceChildren(...rows);
}

function utc(seconds) {
  if (!seconds) return "";
  return new Date(seconds * 1000).toISOString().slice(11, 16) + "Z";
}

function drawScore(s) {
  document.getElementById("claimed").textContent = String(s.claimed);
  document.getElementById("score-formula").textContent =
    s.points / s.power + " points \u00d7 " + s.power + " power + " + s.bonus + " bonus; " +
    s.contacts + " contacts, " + s.dupes + " dupes";
  const rows = [row(["Mode"].concat(s.bands, ["QSOs", "Pts", "Points"]), true)];
  for (const m of s.modes) rows.push(row([m.name].concat(m.by_band, [m.contacts, m.points_each, m.points])));
  rows.push(row(["Total"].concat(s.bands.map(() => ""), [s.modes.reduce((a, m) => a + m.contacts, 0), "", s.points])));
  fill("score-table", rows);
}

function drawRate(s) {
  document.getElementById("rate10").textContent = String(s.rate10);
  document.getElementById("rate60").textContent = String(s.rate60);
  const width = 480, height = 150, base = 135;
  const svg = document.createElementNS(SVG, "svg");
  svg.setAttribute("viewBox", "0 0 " + width + " " + height);
  svg.setAttribute("preserveAspectRatio", "none");
  const most = Math.max(1, ...s.hours);
  const step = width / Math.max(1, s.hours.length);
  s.hours.forEach((count, i) => {
    const start = s.hours_start + i * 3600;
    const bar = document.createElementNS(SVG, "rect");
    const tall = (count / most) * (base - 12);
    bar.setAttribute("x", String(i * step + 1));
    bar.setAttribute("y", String(base - tall));
    bar.setAttribute("width", String(Math.max(1, step - 2)));
    bar.setAttribute("height", String(tall));
    const tip = document.createElementNS(SVG, "title");
    tip.appendChild(document.createTextNode(utc(start) + ": " + count));
    bar.appendChild(tip);
    svg.appendChild(bar);
    if (i % 3 === 0) {
      const label = document.createElementNS(SVG, "text");
      label.setAttribute("x", String(i * step + 1));
      label.setAttribute("y", String(height - 2));
      label.appendChild(document.createTextNode(utc(start).slice(0, 2)));
      svg.appendChild(label);
    }
  });
  document.getElementById("rate-chart").replaceChildren(svg);
}

function drawPositions(s) {
  const rows = [row(["Position", "Band", "Mode", "Operator", "Last contact", "Link"], true)];
  for (const p of s.positions) {
    const link = el("td", p.link, "link-" + p.link);
    const name = p.gota ? p.name + " GOTA" : p.name;
    const tr = row([name, p.band, p.mode, p.operator, (p.last_call + " " + utc(p.last_time)).trim(), link]);
    tr.dataset.position = p.name;
    tr.dataset.link = p.link;
    rows.push(tr);
  }
  fill("positions", rows);
}

function drawOperators(s) {
  fill("operators", [row(["Operator", "Contacts"], true)].concat(s.operators.map((o) => row([o.name, o.contacts]))));
}

function drawRecent(s) {
  const rows = [row(["Time", "Call", "", "Class", "Sect", "Band", "Mode", "Op", "Position"], true)];
  const now = Date.now();
  for (const c of s.recent) {
    const mark = el("td", c.dupe ? "D" : "", c.dupe ? "dupe-mark" : "");
    const position = c.gota ? (c.position + " GOTA").trim() : c.position;
    const tr = row([utc(c.time), c.call, mark, c["class"], c.section, c.band, c.mode, c.operator, position]);
    if (c.dupe) tr.className = "dupe";
    tr.dataset.call = c.call;
    rows.push(tr);
    if (!(c.call in window.boardSeen)) window.boardSeen[c.call] = now;
  }
  fill("recent", rows);
}

function drawSections(s) {
  document.getElementById("sections-missing").textContent = s.sections_missing + " still missing";
  const groups = [];
  const worked = new Set(s.worked);
  for (const [name, ...sections] of s.divisions) {
    const box = el("div", null, "division");
    box.appendChild(el("h3", name));
    for (const section of sections) {
      const chip = el("span", section, worked.has(section) ? "sec worked" : "sec");
      chip.dataset.section = section;
      box.appendChild(chip);
    }
    groups.push(box);
  }
  document.getElementById("sections").replaceChildren(...groups);
}

function drawHub() {
  const box = document.getElementById("hub");
  if (!boardHeard) {
    box.textContent = "the board is not reachable; trying again";
    box.className = "hub lost";
    return;
  }
  if (!last) return;
  const hub = last.hub;
  let text, cls;
  if (!hub.used) {
    text = "from the station's folder";
    cls = "hub reached";
  } else if (hub.reached) {
    text = "hub reached";
    cls = "hub reached";
  } else {
    const minutes = Math.floor((Date.now() / 1000 - hub.unheard_since) / 60);
    text = "hub not heard from since " + utc(hub.unheard_since) + " (" + Math.max(0, minutes) + " min)";
    cls = "hub lost";
  }
  if (hub.refused > 0) text += "; " + hub.refused + " refused: " + hub.last_refusal;
  box.textContent = text;
  box.className = cls;
  box.dataset.state = hub.used ? (hub.reached ? "reached" : "lost") : "folder";
}

function draw(s) {
  last = s;
  drawScore(s);
  drawRate(s);
  drawPositions(s);
  drawOperators(s);
  drawRecent(s);
  drawSections(s);
  drawHub();
  document.getElementById("problem").textContent = s.problem;
  document.body.dataset.version = String(s.version);
  window.boardDrawn += 1;
  if (!window.boardFirstDrawMs) window.boardFirstDrawMs = performance.now();  // since the page was asked for
}

function listen() {
  const events = new EventSource("/events");
  events.onmessage = (message) => {
    boardHeard = true;
    draw(JSON.parse(message.data));
  };
  events.onerror = () => {
    boardHeard = events.readyState === EventSource.OPEN;
    drawHub();
  };
}

listen();
setInterval(drawHub, 30000);
