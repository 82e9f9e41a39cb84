// The page's own reckoning, without a browser: the point mapper and how a bench's state is read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { minMaxColumns } from '../plant/js/decimate.js';
import { Benches, judge } from '../plant/js/benches.js';

test('each pixel column keeps its lowest and highest point', () => {
  const cases = [
    { name: 'two columns', xs: [0, 1, 2, 3], ys: [5, 1, 7, 3], columns: 2, want: { low: [1, 3], high: [5, 7] } },
    { name: 'a column without points has no entry', xs: [0, 3.9], ys: [1, 2], columns: 4, want: { low: [1, 2], high: [1, 2] } },
    { name: 'an unreadable point is skipped', xs: [0, 1], ys: [NaN, 4], columns: 1, want: { low: [4], high: [4] } },
    { name: 'points beyond the range are left out', xs: [-1, 1, 5], ys: [100, 2, 100], columns: 1, want: { low: [2], high: [2] } },
  ];
  for (const c of cases) {
    const got = minMaxColumns(c.xs, c.ys, c.ys, 0, c.xs.length, 0, 4, c.columns);
    assert.deepEqual({ low: got.low, high: got.high }, c.want, c.name);
  }
  const many = 384000;
  const xs = Float64Array.from({ length: many }, (_, i) => i / 640);
  const got = minMaxColumns(xs, xs, xs, 0, many, 0, 600, 800);
  assert.equal(got.x.length, 800, 'ten minutes at the line rate: one entry per column');
});

test('a bench is read as offline, stale, measuring or idle', () => {
  const now = Date.parse('2026-12-17T08:30:00.000Z');
  const trend = (lastAgoS, interval = 5) => ({
    time: new Date(now).toISOString(),
    interval,
    seconds: [],
    last: { time: new Date(now - lastAgoS * 1000).toISOString(), current: 1, limit: 40, verdict: 'PASS' },
  });
  const cases = [
    { name: 'its last will', messages: [['state', { state: 'offline' }]], at: now, want: 'offline' },
    { name: 'measured a second ago', messages: [['state', { state: 'online' }], ['trend', trend(1)]], at: now, want: 'measuring' },
    { name: 'no measurement for two minutes', messages: [['trend', trend(120)]], at: now, want: 'idle' },
    { name: 'nothing heard for twice its interval', messages: [['trend', trend(1)]], at: now + 10001, want: 'stale' },
    { name: 'within twice its interval', messages: [['trend', trend(1)]], at: now + 9999, want: 'measuring' },
  ];
  for (const c of cases) {
    const benches = new Benches();
    for (const [kind, json] of c.messages) benches.apply('b', kind, JSON.stringify(json), false, now);
    assert.equal(judge(benches.bench('b'), c.at, 0).state, c.want, c.name);
  }
});

test('worst first: offline or stale, then alarms, then the lowest yield', () => {
  const now = Date.parse('2026-12-17T08:30:00.000Z');
  const benches = new Benches();
  const live = { time: new Date(now).toISOString(), interval: 5, seconds: [], last: { time: new Date(now).toISOString() } };
  const told = {
    good: [['run', { yield: 99.5 }], ['trend', live]],
    poor: [['run', { yield: 91 }], ['trend', live]],
    alarmed: [['run', { yield: 99.9 }], ['trend', live], ['alarm', { rules: 'westernElectric', alarms: [{ rule: 1, text: 'Out of control: rule 1 (one point beyond a control limit)', subgroup: 26 }], baseline: null }]],
    gone: [['run', { yield: 100 }], ['state', { state: 'offline' }]],
  };
  for (const [name, messages] of Object.entries(told))
    for (const [kind, json] of messages) benches.apply(name, kind, JSON.stringify(json), false, now);
  assert.deepEqual(benches.sorted(now).map((b) => b.name), ['gone', 'alarmed', 'poor', 'good']);
});
