// The page: the connect form, the status line, the overview of tiles and a bench's detail,
// joined to one connection and one store of the benches.
import * as words from './words.js';
import * as settings from './settings.js';
import { Connection, parseTopic, topicRoot } from './connection.js';
import { Benches } from './benches.js';
import { drawTileCharts, makeTile, updateTile } from './tile.js';
import { Detail } from './detail.js';
import { hhmmss } from './time.js';

// The overview repaints at most this often; time-made changes (stale, idle) once a second.
const paintMs = 500;
// What time alone changes (idle for 4 min, stale) is looked at this often on every tile.
const refreshMs = 1000;
const chartsEveryMs = 10000;
const overviewKinds = ['state', 'run', 'trend', 'alarm'];

const page = {
  connection: new Connection(),
  benches: new Benches(),
  site: '',
  tiles: new Map(),
  detail: null,
  dirty: true,
  chartsDrawnAt: 0,
  refreshedAt: 0,
  order: '',
};
window.plantPage = page;

const $ = (selector) => document.querySelector(selector);

function start() {
  document.title = words.title;
  const form = $('#connect');
  const wanted = settings.initial(location.search);
  form.broker.value = wanted.broker;
  form.site.value = wanted.site;
  form.user.value = wanted.user;
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    const chosen = {
      broker: form.broker.value.trim(),
      site: form.site.value.trim(),
      user: form.user.value.trim(),
    };
    const problem = !settings.validBroker(chosen.broker)
      ? words.badAddress
      : !chosen.site
        ? words.noSite
        : '';
    $('#form-problem').textContent = problem;
    if (problem) return;
    settings.remember(chosen);
    connect({ ...chosen, password: form.password.value });
  });
  const c = page.connection;
  c.addEventListener('status', showStatus);
  c.addEventListener('connected', () => {
    page.benches.connectedAt = Date.now();
    page.dirty = true;
  });
  c.addEventListener('message', (e) => received(e.detail));
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && page.detail) closeDetail();
  });
  window.addEventListener('hashchange', followHash);
  setInterval(paint, paintMs);
  if (wanted.fromAddress && settings.validBroker(wanted.broker)) {
    connect({ broker: wanted.broker, site: wanted.site, user: wanted.user, password: '' });
  }
}

function connect({ broker, site, user, password }) {
  closeDetail();
  page.site = site;
  page.benches = new Benches();
  page.tiles.clear();
  $('#tiles').replaceChildren();
  const root = topicRoot(site);
  page.connection.open({ broker, user, password });
  page.connection.subscribe(overviewKinds.map((k) => `${root}/+/${k}`));
  $('#site-name').textContent = site;
  document.body.classList.add('connected-once');
}

function received({ topic, payload, retain }) {
  const t = parseTopic(topic);
  if (!t || t.site !== page.site) return;
  const text = new TextDecoder().decode(payload);
  const now = Date.now();
  page.benches.apply(t.bench, t.kind, text, retain, now);
  if (page.detail && page.detail.bench.name === t.bench && (t.kind === 'measurement' || t.kind === 'event')) {
    try {
      page.detail.message(t.kind, JSON.parse(text));
    } catch {
      // A payload that is no JSON carries nothing the detail could show.
    }
  }
  page.dirty = true;
}

function showStatus() {
  const { phase, text } = page.connection.status;
  document.body.dataset.connection = phase;
  const status = $('#status');
  status.dataset.phase = phase;
  status.textContent = phase === 'live' ? words.connected(page.connection.broker, page.site, page.benches.byName.size) : text;
  showLiveness();
}

// Figures that no longer come live are marked so, never shown as live.
function showLiveness() {
  const c = page.connection;
  document.body.classList.toggle('not-live', !c.live && c.status.phase !== 'idle');
  const notLive = !c.live && c.lastMessageAt ? words.notLive(hhmmss(c.lastMessageAt)) : '';
  if ($('#not-live').textContent !== notLive) $('#not-live').textContent = notLive;
}

function paint() {
  const now = Date.now();
  const c = page.connection;
  c.tick();
  if (c.live) showStatus();
  showLiveness();
  const live = c.live;
  const redrawAll = now - page.chartsDrawnAt >= chartsEveryMs;
  if (redrawAll) page.chartsDrawnAt = now;
  const refresh = now - page.refreshedAt >= refreshMs;
  if (refresh) page.refreshedAt = now;
  const order = page.benches.sorted(now);
  const container = $('#tiles');
  const names = order.map((b) => b.name).join('\n');
  const reorder = names !== page.order;
  page.order = names;
  const charts = [];
  order.forEach((bench, i) => {
    let tile = page.tiles.get(bench.name);
    if (!tile) {
      tile = makeTile(bench, openDetail);
      page.tiles.set(bench.name, tile);
    }
    if (reorder && container.children[i] !== tile) container.insertBefore(tile, container.children[i] || null);
    if (refresh || bench.changed) {
      updateTile(tile, bench, now, page.benches.connectedAt);
      if (redrawAll || bench.trendChanged) charts.push([tile, bench]);
    }
    bench.changed = false;
    bench.trendChanged = false;
  });
  drawTileCharts(charts, now);
  $('#empty').textContent = live && order.length === 0 ? words.noBenches(page.site) : '';
  if (page.detail) page.detail.render(now, page.benches.connectedAt);
  page.dirty = false;
}

function openDetail(name) {
  if (location.hash !== `#bench=${encodeURIComponent(name)}`) {
    location.hash = `bench=${encodeURIComponent(name)}`;
    return;
  }
  closeDetail(false);
  const bench = page.benches.bench(name);
  page.detail = new Detail($('#detail'), page.connection, page.site, bench, () => closeDetail());
  $('#overview').hidden = true;
  page.detail.render(Date.now(), page.benches.connectedAt);
}

function closeDetail(clearHash = true) {
  if (!page.detail) return;
  const name = page.detail.bench.name;
  page.detail.close();
  page.detail = null;
  $('#overview').hidden = false;
  if (clearHash && location.hash) history.pushState('', document.title, location.pathname + location.search);
  page.tiles.get(name)?.focus();
}

function followHash() {
  const m = /^#bench=(.+)$/.exec(location.hash);
  if (m) openDetail(decodeURIComponent(m[1]));
  else closeDetail(false);
}

start();
