// One bench's tile on the overview: its name, its state in words, a mark and a colour, its
// run's figures and its last ten minutes. Built once, then updated in place.
import * as words from './words.js';
import * as fmt from './format.js';
import { judge } from './benches.js';
import { age, hhmm } from './time.js';
import { drawSparkline } from './sparkline.js';

const marks = { measuring: '●', idle: '◐', offline: '✕', stale: '?', unknown: '…' };
const fields = ['lot', 'operator', 'port', 'samples', 'yield', 'last', 'cpu', 'ppu'];

export function makeTile(bench, onOpen) {
  const tile = document.createElement('article');
  tile.className = 'tile';
  tile.tabIndex = 0;
  tile.dataset.bench = bench.name;
  tile.setAttribute('role', 'button');
  tile.innerHTML = `
    <header><h2></h2><p class="state"><span class="mark" aria-hidden="true"></span><span class="word"></span></p></header>
    <dl>${fields
      .map((f) => `<div data-field="${f}"><dt>${words.labels[f]}</dt><dd></dd></div>`)
      .join('')}</dl>
    <p class="alarms"></p>
    <canvas class="spark" aria-hidden="true"></canvas>`;
  tile.querySelector('h2').textContent = bench.name;
  // Found once: two hundred tiles are updated several times a second.
  tile.refs = {
    mark: tile.querySelector('.mark'),
    word: tile.querySelector('.word'),
    alarms: tile.querySelector('.alarms'),
    spark: tile.querySelector('.spark'),
    ppu: tile.querySelector('[data-field="ppu"]'),
    dd: Object.fromEntries(fields.map((f) => [f, tile.querySelector(`[data-field="${f}"] dd`)])),
  };
  tile.addEventListener('click', () => onOpen(bench.name));
  tile.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      onOpen(bench.name);
    }
  });
  return tile;
}

export function stateWords(bench, now, connectedAt) {
  const j = judge(bench, now, connectedAt);
  switch (j.state) {
    case 'offline':
      return { state: j.state, text: j.sinceMs ? words.offlineSince(hhmm(j.sinceMs)) : words.stateOffline };
    case 'stale':
      return { state: j.state, text: words.staleFor(age(j.ageMs)) };
    case 'idle':
      return { state: j.state, text: j.ageMs === null ? words.stateIdle : words.idleFor(age(j.ageMs)) };
    case 'measuring':
      return { state: j.state, text: words.stateMeasuring };
    default:
      return { state: 'unknown', text: words.stateUnknown };
  }
}

function set(tile, field, value) {
  const dd = tile.refs.dd[field];
  if (dd.textContent !== value) dd.textContent = value;
}

// The tile's words and marks; its chart is drawn by drawTileCharts.
export function updateTile(tile, bench, now, connectedAt) {
  const { state, text } = stateWords(bench, now, connectedAt);
  if (tile.dataset.state !== state) {
    tile.dataset.state = state;
    tile.refs.mark.textContent = marks[state];
  }
  tile.classList.toggle('alarm', bench.alarms.length > 0);
  const word = tile.refs.word;
  if (word.textContent !== text) word.textContent = text;
  const run = bench.run || {};
  set(tile, 'lot', fmt.text(run.lot));
  set(tile, 'operator', fmt.text(run.operator));
  set(tile, 'port', fmt.text(run.port));
  set(tile, 'samples', fmt.count(run.samples));
  set(tile, 'yield', fmt.percent(run.yield));
  set(tile, 'last', fmt.lastAgainstLimit(bench.trend?.last));
  set(tile, 'cpu', fmt.num(run.cpu, 2));
  tile.refs.ppu.hidden = typeof run.ppu !== 'number';
  set(tile, 'ppu', fmt.num(run.ppu, 2));
  const alarms = tile.refs.alarms;
  const alarmText = bench.alarms.length
    ? `⚠ ${words.alarmCount(bench.alarms.length)}: ${bench.alarms.join('; ')}`
    : '';
  if (alarms.textContent !== alarmText) alarms.textContent = alarmText;
}

// The charts of `tiles` ([tile, bench] pairs), once every tile's words are set: a canvas's size
// is read before any is drawn, so the page is laid out once, where reading one between two
// tiles' updates laid all the tiles out again for every tile.
export function drawTileCharts(tiles, now) {
  const sizes = tiles.map(([tile]) => ({
    width: tile.refs.spark.clientWidth,
    height: tile.refs.spark.clientHeight,
  }));
  tiles.forEach(([tile, bench], i) => drawSparkline(tile.refs.spark, bench.trend, now / 1000, sizes[i]));
}
