// Routes the benchmark's pages with libavoid's orthogonal router (the npm
// package libavoid-js, under node) and prints routebench's figures for them,
// counted as routebench counts them, so that the two can be set side by
// side. Run by hand, never in CI:
//
//   routebench --write DIR          (the scene and geometry files)
//   node route.mjs [--lib DIR] [--rounds N] [--only PAGE] [--check] [--shapes blocks|displays] [--param NAME=VALUE]... [--option NAME=0|1]... DIR
//
// --lib names the folder whose node_modules holds libavoid-js (otherwise
// node's own lookup finds it); --check counts the routes the geometry file
// holds (the simple route) instead of routing, which must print routebench's
// "simple" row; --param sets one of libavoid's routing parameters and
// --option one of its options. The shapes are the displays the router meets
// (each block's name, icon and type label, the connectors, the branches), or
// with --shapes blocks one rectangle per block round its drawing, branches
// and connectors. A line runs from a pin at its connector's centre, leaving
// rightwards, to a pin at its target's entry, entering rightwards. The pins
// are not exclusive: with exclusive pins, lines that share an entry end
// elsewhere. Stub and labelled lines keep their route.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const SCENES = ['dense', 'chain', 'fanin', 'backward'];
// Lines kept 4 units off the shapes, since a line that touches a display
// counts as a contact; libavoid's unifying step before nudging is left out,
// since on the dense page it added 60-90 s and changed no bend.
const DEFAULT_PARAMS = { shapeBufferDistance: 4 };
const DEFAULT_OPTIONS = { performUnifyingNudgingPreprocessingStep: false };

function usage(message) {
  console.error(message);
  console.error('usage: node route.mjs [--lib DIR] [--rounds N] [--only PAGE] [--check] [--shapes blocks|displays] [--param NAME=VALUE]... [--option NAME=0|1]... DIR');
  process.exit(2);
}

function parseArgs(argv) {
  const options = { lib: null, rounds: 3, check: false, params: { ...DEFAULT_PARAMS }, options: { ...DEFAULT_OPTIONS }, dir: null, only: null, shapes: 'displays' };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--lib' && i + 1 < argv.length) options.lib = argv[++i];
    else if (a === '--rounds' && i + 1 < argv.length) options.rounds = Math.max(1, parseInt(argv[++i], 10) || 1);
    else if (a === '--check') options.check = true;
    else if (a === '--shapes' && i + 1 < argv.length && ['blocks', 'displays'].includes(argv[i + 1])) options.shapes = argv[++i];
    else if (a === '--only' && i + 1 < argv.length) options.only = argv[++i];
    else if (a === '--param' && i + 1 < argv.length) {
      const [name, value] = argv[++i].split('=');
      if (value === undefined || !Number.isFinite(Number(value))) usage(`bad parameter: ${argv[i]}`);
      options.params[name] = Number(value);
    } else if (a === '--option' && i + 1 < argv.length) {
      const [name, value] = argv[++i].split('=');
      if (value !== '0' && value !== '1') usage(`bad option: ${argv[i]}`);
      options.options[name] = value === '1';
    } else if (!a.startsWith('--') && options.dir === null) options.dir = a;
    else usage(`unknown argument: ${a}`);
  }
  if (options.dir === null) usage('no scene folder');
  return options;
}

// ---- the geometry file ----

function readGeometry(file) {
  const g = { sx: 8192, sy: 8192, blocks: new Map(), connectors: new Map(), branches: [], gotos: [] };
  const text = readFileSync(file, 'latin1');
  text.split(/\r?\n/).forEach((line, n) => {
    if (line === '' || line.startsWith('#')) return;
    const [kind, ...rest] = line.split(' ');
    const v = rest.map(Number);
    if (v.some((x) => !Number.isInteger(x))) throw new Error(`${file}:${n + 1}: not a number`);
    const rect = () => ({ left: v[1], top: v[2], right: v[3], bottom: v[4] });
    switch (kind) {
      case 'scale':
        [g.sx, g.sy] = v;
        break;
      case 'block':
        g.blocks.set(v[0], { bound: rect(), parts: [] });
        break;
      case 'part':
        if (!g.blocks.has(v[0])) throw new Error(`${file}:${n + 1}: part of no block`);
        g.blocks.get(v[0]).parts.push(rect());
        break;
      case 'connector':
        g.connectors.set(v[0], { ...rect(), block: v[5] });
        break;
      case 'branch':
        g.branches.push({ ...rect(), block: v[5] });
        break;
      case 'goto': {
        const points = [];
        for (let i = 3; i + 1 < v.length; i += 2) points.push({ x: v[i], y: v[i + 1] });
        if (points.length < 2) throw new Error(`${file}:${n + 1}: a line without a route`);
        g.gotos.push({ connector: v[0], target: v[1], fixed: v[2] === 1, points });
        break;
      }
      default:
        throw new Error(`${file}:${n + 1}: unknown line "${kind}"`);
    }
  });
  return g;
}

// The canvas's integer conversions (C++ division truncates toward zero).
const modelToCanvas = (x, s) => Math.trunc((x * s + 4096) / 8192);
const canvasToModel = (x, s) => (s !== 0 ? Math.trunc((x * 8192 + Math.trunc(s / 2)) / s) : x);

function modelRect(g, r) {
  const left = canvasToModel(r.left, g.sx), top = canvasToModel(r.top, g.sy);
  return { x: left, y: top, width: canvasToModel(r.right, g.sx) - left, height: canvasToModel(r.bottom, g.sy) - top };
}

const meet = (a, b) => a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
const inside = (r, x, y) => r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;

// ---- figures, counted as routebench's Measure counts them ----

function direction(a, b) {
  if (a.y === b.y) return b.x > a.x ? 'R' : 'L';
  return b.y > a.y ? 'D' : 'U';
}

// routes: one point list per line, from its connector to its target's entry.
function measure(g, routes) {
  const q = { bends: 0, crossings: 0, length: 0, contacts: 0, slanted: 0 };
  const pieces = [];
  routes.forEach((points, line) => {
    const { connector, target } = g.gotos[line];
    const last = points.length - 2;
    let previous = null;
    for (let k = 0; k <= last; ++k) {
      const a = points[k], b = points[k + 1];
      if (a.x === b.x && a.y === b.y) continue;
      if (a.x !== b.x && a.y !== b.y) ++q.slanted;
      const d = direction(a, b);
      if (previous !== null && d !== previous) ++q.bends;
      previous = d;
      q.length += Math.abs(b.x - a.x) + Math.abs(b.y - a.y);
      const p = { x0: Math.min(a.x, b.x), y0: Math.min(a.y, b.y), x1: Math.max(a.x, b.x), y1: Math.max(a.y, b.y), target, line };
      pieces.push(p);
      const r = { left: modelToCanvas(p.x0, g.sx), top: modelToCanvas(p.y0, g.sy), right: modelToCanvas(p.x1, g.sx), bottom: modelToCanvas(p.y1, g.sy) };
      // Blocks, connectors and branches met, but the line's own connector
      // and its target's entry.
      for (const [id, block] of g.blocks)
        if (meet(r, block.bound) && block.parts.some((part) => meet(r, part)) && !(k === last && id === target)) ++q.contacts;
      for (const [id, c] of g.connectors) if (meet(r, c) && !(k === 0 && id === connector)) ++q.contacts;
      for (const b of g.branches) if (meet(r, b)) ++q.contacts;
    }
  });
  // Proper crossings of a horizontal and a vertical piece of lines to
  // different targets.
  const horizontal = pieces.filter((p) => p.y0 === p.y1);
  const vertical = pieces.filter((p) => p.x0 === p.x1);
  for (const h of horizontal)
    for (const v of vertical)
      if (v.target !== h.target && v.line !== h.line && v.x0 > h.x0 && v.x0 < h.x1 && h.y0 > v.y0 && h.y0 < v.y1) ++q.crossings;
  return q;
}

// ---- routing ----

const union = (a, b) => ({ left: Math.min(a.left, b.left), top: Math.min(a.top, b.top), right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom) });

function route(Avoid, g, options) {
  const router = new Avoid.Router(Avoid.RouterFlag.OrthogonalRouting);
  try {
    for (const [name, value] of Object.entries(options.params)) {
      if (Avoid.RoutingParameter[name] === undefined) usage(`no routing parameter ${name}`);
      router.setRoutingParameter(Avoid.RoutingParameter[name], value);
    }
    for (const [name, value] of Object.entries(options.options)) {
      if (Avoid.RoutingOption[name] === undefined) usage(`no routing option ${name}`);
      router.setRoutingOption(Avoid.RoutingOption[name], value);
    }
    const shape = (rect) => ({ rect, shape: router.addShape(modelRect(g, rect)), pins: new Map() });
    // Where each line may leave and enter: the shapes that can hold its pins.
    const sources = new Map(), entries = new Map();
    if (options.shapes === 'blocks') {
      // One shape per block: its drawing with its branches and connectors.
      const bounds = new Map();
      for (const [id, block] of g.blocks) bounds.set(id, block.bound);
      for (const r of [...g.connectors.values(), ...g.branches]) if (bounds.has(r.block)) bounds.set(r.block, union(bounds.get(r.block), r));
      for (const [id, r] of bounds) entries.set(id, [shape(r)]);
      for (const [id, c] of g.connectors) sources.set(id, entries.get(c.block) ?? []);
    } else {
      // Every display a shape, as the router meets them.
      for (const [id, r] of g.connectors) sources.set(id, [shape(r)]);
      for (const [id, block] of g.blocks) entries.set(id, block.parts.map(shape));
      for (const r of g.branches) shape(r);
    }

    let freeEnds = 0;
    // A pin at the point on the shape that holds it, shared by every line
    // that ends there.
    const pinEnd = (holders, at, directions) => {
      const cx = modelToCanvas(at.x, g.sx), cy = modelToCanvas(at.y, g.sy);
      const holder = holders.find((h) => inside(h.rect, cx, cy));
      if (holder === undefined) {
        ++freeEnds;
        return { x: at.x, y: at.y };
      }
      const key = `${at.x},${at.y},${directions}`;
      if (!holder.pins.has(key)) {
        const box = modelRect(g, holder.rect);
        const classId = holder.pins.size + 1;
        const pin = holder.shape.addPin({ classId, x: at.x - box.x, y: at.y - box.y, proportional: false, directions });
        pin.setExclusive(false);
        holder.pins.set(key, classId);
      }
      return { shape: holder.shape, pin: holder.pins.get(key) };
    };
    const lines = g.gotos.map((line) => {
      if (line.fixed) return null;
      const from = line.points[0], to = line.points[line.points.length - 1];
      return router.addConnector(
        pinEnd(sources.get(line.connector) ?? [], from, Avoid.ConnDirFlag.ConnDirRight),
        pinEnd(entries.get(line.target) ?? [], to, Avoid.ConnDirFlag.ConnDirLeft),
      );
    });
    router.processTransaction();
    let failures = 0, moved = 0;
    const routes = g.gotos.map((line, i) => {
      if (lines[i] === null) return line.points;
      const points = lines[i].displayRoute().map((p) => ({ x: Math.round(p.x), y: Math.round(p.y) }));
      if (points.length < 2) {
        ++failures;
        return line.points;
      }
      const from = line.points[0], to = line.points[line.points.length - 1], end = points[points.length - 1];
      if (points[0].x !== from.x || points[0].y !== from.y || end.x !== to.x || end.y !== to.y) ++moved;
      return points;
    });
    return { routes, failures, freeEnds, moved };
  } finally {
    router.delete();
  }
}

async function loadAvoid(lib) {
  let module;
  try {
    module = lib !== null
      ? await import(pathToFileURL(path.join(path.resolve(lib), 'node_modules', 'libavoid-js', 'dist', 'index-node.mjs')).href)
      : await import('libavoid-js');
  } catch (e) {
    usage(`libavoid-js not found (npm install libavoid-js in a folder and name it with --lib): ${e.message}`);
  }
  await module.AvoidLib.load();
  return module.AvoidLib.getInstance();
}

const options = parseArgs(process.argv.slice(2));
const Avoid = options.check ? null : await loadAvoid(options.lib);
const pad = (s, n) => String(s).padStart(n);
console.log(options.check ? 'the routes of the geometry files' : `libavoid, best of ${options.rounds} rounds; ${options.shapes} as shapes; parameters ${JSON.stringify(options.params)}, options ${JSON.stringify(options.options)}`);
console.log(`${'page'.padEnd(9)} ${'method'.padEnd(10)} ${pad('time ms', 10)} ${pad('pops', 8)} ${pad('bends', 6)} ${pad('cross', 6)} ${pad('length', 8)} ${pad('contacts', 8)} ${pad('falls', 6)}`);
for (const name of SCENES.filter((s) => options.only === null || s === options.only)) {
  let g;
  try {
    g = readGeometry(path.join(options.dir, `${name}.geometry`));
  } catch (e) {
    console.error(`${e.message} (routebench --write DIR writes the geometry files)`);
    process.exit(1);
  }
  let best = Infinity, result = { routes: g.gotos.map((line) => line.points), failures: 0, freeEnds: 0 };
  if (!options.check) {
    for (let r = 0; r < options.rounds; ++r) {
      const t0 = performance.now();
      result = route(Avoid, g, options);
      best = Math.min(best, performance.now() - t0);
    }
  }
  const q = measure(g, result.routes);
  const time = options.check ? '-' : best.toFixed(1);
  console.log(`${name.padEnd(9)} ${(options.check ? 'file' : 'libavoid').padEnd(10)} ${pad(time, 10)} ${pad('-', 8)} ${pad(q.bends, 6)} ${pad(q.crossings, 6)} ${pad(q.length, 8)} ${pad(q.contacts, 8)} ${pad(result.failures, 6)}`);
  if (q.slanted > 0) console.log(`  ${q.slanted} pieces are neither horizontal nor vertical`);
  if (result.moved > 0) console.log(`  ${result.moved} lines do not end at their connector and entry`);
  if (result.freeEnds > 0) console.log(`  ${result.freeEnds} line ends lie on no shape and were routed as free points`);
}
