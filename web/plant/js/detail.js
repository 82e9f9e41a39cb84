// One bench in detail: its live trend against the test limit, its run, its events and
// alarms. Only while it is open does the page take that bench's measurements.
import uPlot from 'uplot';
import * as words from './words.js';
import * as fmt from './format.js';
import { minMaxColumns } from './decimate.js';
import { MeasurementBuffer } from './measurements.js';
import { hhmmss, parseUtc } from './time.js';
import { topicRoot } from './connection.js';
import { stateWords } from './tile.js';

const spanS = 600;
const eventsKept = 200;

export class Detail {
  constructor(root, connection, site, bench, onClose) {
    this.root = root;
    this.connection = connection;
    this.bench = bench;
    this.buffer = new MeasurementBuffer();
    this.events = new Map(); // run + seq -> event, the one with most repeats
    this.eventsDirty = true;
    this.dirty = true;
    this.topics = [`${topicRoot(site)}/${bench.name}/measurement`, `${topicRoot(site)}/${bench.name}/event`];
    root.hidden = false;
    root.innerHTML = `
      <div class="detail-head">
        <button type="button" class="back">← ${words.back}</button>
        <h2></h2><p class="state"></p>
      </div>
      <section class="chart-box"><h3>${words.liveTrend}</h3><p class="held"></p><div class="chart"></div></section>
      <div class="detail-side">
        <section><h3>${words.run}</h3><dl class="run"></dl></section>
        <section><h3>${words.alarms}</h3><ul class="alarm-list"></ul></section>
        <section><h3>${words.events}</h3><ol class="events"></ol></section>
      </div>`;
    root.querySelector('h2').textContent = bench.name;
    const back = root.querySelector('.back');
    back.addEventListener('click', onClose);
    back.focus();
    this.chartEl = root.querySelector('.chart');
    this.chart = new uPlot(this.chartOptions(), [[], [], [], [], [], [], []], this.chartEl);
    this.resize = () => this.chart.setSize(this.size());
    window.addEventListener('resize', this.resize);
    connection.subscribe(this.topics);
  }

  size() {
    return { width: Math.max(300, this.chartEl.clientWidth || 600), height: 320 };
  }

  chartOptions() {
    return {
      ...this.size(),
      scales: { x: { time: true } },
      legend: { show: true },
      cursor: { show: true, points: { show: false } },
      series: [
        {},
        { label: words.chartSeries.low, stroke: '#2a6fb0', width: 1 },
        { label: words.chartSeries.high, stroke: '#2a6fb0', width: 1 },
        { label: words.chartSeries.limit, stroke: '#c0392b', width: 2, dash: [8, 5] },
        // The baseline's control limits, when the bench has one: a current beyond them is no
        // fail, but its subgroup's mean there is an alarm.
        { label: words.chartSeries.upper, stroke: '#e69f00', width: 1, dash: [4, 4] },
        { label: words.chartSeries.centre, stroke: '#009e73', width: 1 },
        { label: words.chartSeries.lower, stroke: '#e69f00', width: 1, dash: [4, 4] },
      ],
      bands: [{ series: [2, 1], fill: 'rgba(42,111,176,0.3)' }],
      axes: [{}, { label: words.microamps }],
    };
  }

  message(kind, json) {
    if (kind === 'measurement') {
      if (this.buffer.add(json)) this.dirty = true;
    } else if (kind === 'event') {
      const key = `${json.run}/${json.seq}`;
      const had = this.events.get(key);
      if (!had || (json.repeats ?? 1) >= (had.repeats ?? 1)) this.events.set(key, json);
      while (this.events.size > eventsKept) this.events.delete(this.events.keys().next().value);
      this.eventsDirty = true;
    }
  }

  // Paints what changed; called a few times a second.
  render(now, connectedAt) {
    const { state, text } = stateWords(this.bench, now, connectedAt);
    const stateEl = this.root.querySelector('.state');
    stateEl.textContent = text;
    stateEl.dataset.state = state;
    this.renderRun();
    this.renderAlarms();
    if (this.eventsDirty) this.renderEvents();
    this.renderChart(now / 1000);
  }

  renderRun() {
    const run = this.bench.run || {};
    const rows = [
      [words.labels.lot, fmt.text(run.lot)],
      [words.labels.operator, fmt.text(run.operator)],
      [words.labels.port, fmt.text(run.port)],
      [words.labels.samples, `${fmt.count(run.samples)} (${fmt.count(run.passes)} pass, ${fmt.count(run.fails)} fail)`],
      [words.labels.yield, fmt.percent(run.yield)],
      [words.labels.mean, `${fmt.num(run.mean)} ${words.microamps}`],
      [words.labels.sigma, `${fmt.num(run.sigma)} ${words.microamps}`],
      [words.labels.n, fmt.count(run.n)],
      [words.labels.cpu, fmt.index(run.cpu, run.cpu_lower)],
      [words.labels.ppu, fmt.index(run.ppu, run.ppu_lower)],
      [words.labels.limit, `${fmt.num(run.limit)} ${words.microamps}`],
      [words.labels.started, run.start ? hhmmss(parseUtc(run.start)) : words.none],
      ...(run.end ? [[words.labels.ended, `${hhmmss(parseUtc(run.end))} (${run.end_reason})`]] : []),
    ];
    const html = rows.map(([k, v]) => `<div><dt>${k}</dt><dd>${escape(v)}</dd></div>`).join('');
    const dl = this.root.querySelector('.run');
    if (dl.innerHTML !== html) dl.innerHTML = html;
  }

  renderAlarms() {
    const list = this.root.querySelector('.alarm-list');
    const html = this.bench.alarms.length
      ? this.bench.alarms.map((a) => `<li>⚠ ${escape(a)}</li>`).join('')
      : `<li class="none">${words.noAlarm}</li>`;
    if (list.innerHTML !== html) list.innerHTML = html;
  }

  renderEvents() {
    this.eventsDirty = false;
    const events = [...this.events.values()].sort((a, b) => parseUtc(b.time) - parseUtc(a.time));
    const list = this.root.querySelector('.events');
    list.innerHTML = events.length
      ? events
          .map((e) => {
            const repeats = e.repeats > 1 ? ` ×${e.repeats}` : '';
            return `<li><time>${hhmmss(parseUtc(e.time))}</time> ${escape(e.kind)}: ${escape(e.text)}${repeats}</li>`;
          })
          .join('')
      : `<li class="none">${words.noEvents}</li>`;
  }

  renderChart(nowS) {
    const x0 = nowS - spanS;
    const x1 = nowS;
    const columns = Math.max(1, Math.floor(this.chart.bbox.width / (window.devicePixelRatio || 1)) || 600);
    // Before the first live measurement, the seconds of the bench's trend.
    const firstLive = this.buffer.count ? this.buffer.x[this.buffer.at(0)] : Infinity;
    const rows = (this.bench.trend?.seconds || []).filter((r) => r[0] + 1 <= firstLive && r[5] !== null);
    const before = minMaxColumns(
      rows.map((r) => r[0] + 0.5),
      rows.map((r) => r[5]),
      rows.map((r) => r[6]),
      0,
      rows.length,
      x0,
      x1,
      columns,
    );
    const x = before.x;
    const low = before.low;
    const high = before.high;
    for (const [from, n] of this.buffer.segments()) {
      const live = minMaxColumns(this.buffer.x, this.buffer.y, this.buffer.y, from, n, x0, x1, columns);
      for (let i = 0; i < live.x.length; i++) {
        // Two runs of the ring may share a column at their seam.
        if (x.length && x[x.length - 1] === live.x[i]) {
          low[low.length - 1] = Math.min(low[low.length - 1], live.low[i]);
          high[high.length - 1] = Math.max(high[high.length - 1], live.high[i]);
        } else {
          x.push(live.x[i]);
          low.push(live.low[i]);
          high.push(live.high[i]);
        }
      }
    }
    const limit = this.buffer.limit ?? this.bench.trend?.last?.limit ?? this.bench.run?.limit ?? null;
    // The limit spans the whole range shown, points or none.
    if (!x.length || x[0] > x0) {
      x.unshift(x0);
      low.unshift(null);
      high.unshift(null);
    }
    if (x[x.length - 1] < x1) {
      x.push(x1);
      low.push(null);
      high.push(null);
    }
    const limits = x.map(() => limit);
    const control = this.bench.control;
    const line = (value) => x.map(() => (control ? value : null));
    // The scale spans the limit too, so the line is always in sight.
    this.chart.batch(() => {
      this.chart.setData(
        [x, low, high, limits, line(control?.upper), line(control?.centre), line(control?.lower)],
        false,
      );
      this.chart.setScale('x', { min: x0, max: x1 });
    });
    this.chartEl.dataset.columns = String(low.filter((v) => v !== null).length);
    Object.assign(this.chartEl.dataset, {
      upper: control ? String(control.upper) : '',
      centre: control ? String(control.centre) : '',
      lower: control ? String(control.lower) : '',
    });
    const s = this.buffer.summary();
    const held = this.root.querySelector('.held');
    if (!s) {
      held.textContent = words.detailWaiting;
      return;
    }
    Object.assign(this.chartEl.dataset, {
      held: String(s.held),
      firstSample: String(s.firstSample),
      lastSample: String(s.lastSample),
      low: String(s.low),
      high: String(s.high),
    });
    const last = Number.isFinite(s.lastCurrent) ? `${fmt.num(s.lastCurrent)} ${words.microamps}` : words.unreadable;
    held.textContent = `${fmt.count(s.held)} measurements since opened (samples ${s.firstSample}–${s.lastSample}), lowest ${fmt.num(s.low)}, highest ${fmt.num(s.high)} ${words.microamps}; last ${last}`;
  }

  close() {
    this.connection.unsubscribe(this.topics);
    window.removeEventListener('resize', this.resize);
    this.chart.destroy();
    this.root.hidden = true;
    this.root.innerHTML = '';
  }
}

function escape(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}
