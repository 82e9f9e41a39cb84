// What the page knows of each bench of the site: plain objects made from the retained and live
// messages, and how a supervisor reads them (state, rank) at a given time.
import { parseUtc } from './time.js';

// A measurement older than this makes the bench idle.
export const idleAfterMs = 60000;
// How often a bench that says nothing of it is expected to speak: its trend's interval.
export const defaultIntervalS = 5;

export function newBench(name) {
  return {
    name,
    state: null, // 'online' | 'offline' | null (not heard)
    stateHeardAt: 0,
    run: null,
    trend: null,
    trendHeardAt: 0,
    alarms: [],
    control: null, // the baseline the bench judges by: { centre, lower, upper, k, … }, or null
    lastHeardAt: 0, // by the page's clock: the last message that shows the bench alive
    lastMeasurementAt: 0, // the newest measurement known, by the page's clock
    changed: true,
    trendChanged: true, // its small chart is to be drawn again
  };
}

export class Benches {
  constructor() {
    this.byName = new Map();
    this.connectedAt = 0;
  }

  bench(name) {
    let bench = this.byName.get(name);
    if (!bench) {
      bench = newBench(name);
      this.byName.set(name, bench);
    }
    return bench;
  }

  // A message on one of the bench's topics. `retain`: told by the broker from before, so it
  // shows nothing of now.
  apply(name, kind, text, retain, now) {
    const bench = this.bench(name);
    let json = null;
    if (text.length) {
      try {
        json = JSON.parse(text);
      } catch {
        return;
      }
    }
    if (kind === 'state') {
      bench.state = json?.state === 'offline' ? 'offline' : json?.state === 'online' ? 'online' : null;
      bench.stateHeardAt = retain ? 0 : now;
      if (!retain && bench.state === 'online') bench.lastHeardAt = now;
    } else if (kind === 'run') {
      bench.run = json;
      if (!retain) bench.lastHeardAt = now;
    } else if (kind === 'trend') {
      bench.trend = json;
      bench.trendChanged = true;
      const said = parseUtc(json?.time);
      // A retained trend is as old as it says; a live one is now.
      const heard = retain ? Math.min(now, Number.isFinite(said) ? said : 0) : now;
      bench.trendHeardAt = heard;
      bench.lastHeardAt = Math.max(bench.lastHeardAt, heard);
      const last = parseUtc(json?.last?.time);
      if (Number.isFinite(last) && Number.isFinite(said))
        bench.lastMeasurementAt = Math.max(bench.lastMeasurementAt, heard - Math.max(0, said - last));
    } else if (kind === 'alarm') {
      bench.alarms = activeAlarms(json);
      bench.control = controlLimits(json);
      if (!retain) bench.lastHeardAt = now;
    } else if (kind === 'measurement') {
      if (!retain) {
        bench.lastHeardAt = now;
        bench.lastMeasurementAt = now;
      }
    } else {
      return;
    }
    bench.changed = true;
  }

  // Worst first: offline or stale, then with active alarms, then by yield, lowest first.
  sorted(now) {
    // Each bench judged once, not once per comparison.
    const keyed = [...this.byName.values()].map((bench) => ({
      bench,
      rank: rank(bench, now, this.connectedAt),
      yield: yieldOf(bench) ?? Infinity,
    }));
    keyed.sort((a, b) => a.rank - b.rank || a.yield - b.yield || (a.bench.name < b.bench.name ? -1 : 1));
    return keyed.map((k) => k.bench);
  }
}

// The alarms the retained alarm topic holds: `alarms`, each with the rule in words (`text`)
// and the subgroup whose mean broke it.
export function activeAlarms(json) {
  const list = json?.alarms;
  if (!Array.isArray(list)) return [];
  return list
    .filter((a) => a && typeof a.text === 'string')
    .map((a) => (Number.isFinite(a.subgroup) ? `${a.text} at subgroup ${a.subgroup}` : a.text));
}

// The centre line and control limits of the bench's baseline; null while it has none.
export function controlLimits(json) {
  const b = json?.baseline;
  if (!b || ![b.centre, b.lower, b.upper].every(Number.isFinite)) return null;
  return { centre: b.centre, lower: b.lower, upper: b.upper, k: b.k };
}

export function yieldOf(bench) {
  const y = bench.run?.yield;
  return typeof y === 'number' ? y : null;
}

export function intervalMs(bench) {
  const s = bench.trend?.interval;
  return 1000 * (typeof s === 'number' && s > 0 ? s : defaultIntervalS);
}

// { state: 'offline'|'stale'|'measuring'|'idle'|'unknown', sinceMs, ageMs }
export function judge(bench, now, connectedAt) {
  if (bench.state === 'offline') {
    // A will heard live is dated by its arrival; one heard from before by the last the bench
    // said itself.
    const since = bench.stateHeardAt || bench.lastHeardAt || parseUtc(bench.run?.end) || 0;
    return { state: 'offline', sinceMs: since };
  }
  const heard = Math.max(bench.lastHeardAt, connectedAt || 0);
  if (!heard || now - heard > 2 * intervalMs(bench)) {
    if (!bench.lastHeardAt && bench.state === null) return { state: 'unknown' };
    return { state: 'stale', ageMs: now - (bench.lastHeardAt || heard) };
  }
  if (bench.lastMeasurementAt && now - bench.lastMeasurementAt <= idleAfterMs)
    return { state: 'measuring' };
  return { state: 'idle', ageMs: bench.lastMeasurementAt ? now - bench.lastMeasurementAt : null };
}

export function rank(bench, now, connectedAt) {
  const { state } = judge(bench, now, connectedAt);
  if (state === 'offline' || state === 'stale') return 0;
  if (bench.alarms.length) return 1;
  return 2;
}
