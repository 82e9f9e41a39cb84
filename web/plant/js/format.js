// Figures as the tiles and the detail show them.
import * as words from './words.js';

export const num = (v, digits = 3) =>
  typeof v === 'number' && Number.isFinite(v) ? v.toFixed(digits) : words.none;
// A capability index with its one-sided 95 % lower bound, as the bench's monitor shows it.
export const index = (v, lower) =>
  typeof v !== 'number' ? words.none : typeof lower === 'number' ? `${num(v, 2)} (≥ ${num(lower, 2)})` : num(v, 2);
export const count = (v) => (typeof v === 'number' ? v.toLocaleString('en') : words.none);
export const percent = (v) => (typeof v === 'number' ? `${v.toFixed(2)} %` : words.none);
export const text = (v) => (typeof v === 'string' && v.length ? v : words.none);

// "12.345 µA of 40.000 PASS", "unreadable of 40.000 FAIL"
export function lastAgainstLimit(last) {
  if (!last) return words.none;
  const current = typeof last.current === 'number' ? `${num(last.current)} ${words.microamps}` : words.unreadable;
  const verdict = last.verdict === 'PASS' ? words.pass : words.fail;
  return `${current} / ${words.limitWord} ${num(last.limit)} · ${verdict}`;
}
