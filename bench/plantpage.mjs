// The plant page under a plant's load: simulated benches (200 at 10 measurements/s and 5 at the
// line rate by default) publish into one mosquitto on 127.0.0.1 through the program's own
// publisher; Debian's headless Chromium shows the overview. Prints the overview's first full
// paint after connecting, the page's CPU and memory (DevTools performance metrics) over the
// run, the broker's CPU, and the measurements a subscriber of all of them lost.
//   node bench/plantpage.mjs [--benches 200] [--rate 10] [--fast 5] [--warmup 600] [--seconds 600]
// The page opens once every bench has run for --warmup seconds (by default the trend's ten
// minutes, so every retained trend is full and the page's memory is measured at its full size)
// and has published its trend; it is then measured for --seconds.
// Needs build/tools/plantsim/uacurrent-plantsim and build/web/plant (bench/plantpage builds
// them) and web/node_modules (npm ci).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir, userInfo } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');
const mqtt = require('mqtt');

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const benches = option('benches', 200);
const rate = option('rate', 10);
const fast = option('fast', 5);
const seconds = option('seconds', 600);
const warmup = option('warmup', 600);
// Benches per simulator process: each bench has a journal and a publisher thread of its own.
// The simulators run at a lower priority than the broker and the browser: on a plant each bench
// is a computer of its own, and the page's machine does not share its cores with them.
const perProcess = 50;
const site = 'load';
const sampleEveryMs = 10000;
const build = process.env.BUILD_DIR ? resolve(process.env.BUILD_DIR) : join(root, 'build');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((res) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => res(port));
    });
  });
}

function cpuSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime, in clock ticks of 10 ms
}

const dir = mkdtempSync(join(tmpdir(), 'plant-bench-'));
const children = [];
const mqttPort = await freePort();
const wsPort = await freePort();
writeFileSync(
  join(dir, 'mosquitto.conf'),
  [
    `user ${userInfo().username}`,
    'log_dest none',
    // Every subscriber gets every measurement, late rather than never: lost ones are counted.
    'max_queued_messages 0',
    `listener ${mqttPort} 127.0.0.1`,
    'allow_anonymous true',
    `listener ${wsPort} 127.0.0.1`,
    'protocol websockets',
    `http_dir ${join(build, 'web', 'plant')}`,
    'allow_anonymous true',
    '',
  ].join('\n'),
);
const broker = spawn('mosquitto', ['-c', join(dir, 'mosquitto.conf')], { stdio: 'ignore' });
children.push(broker);
await sleep(500);

// The subscriber that counts: every measurement of every bench, each run's samples in a row.
const seen = new Map(); // bench/run -> { last, count, gaps, duplicates }
let measurements = 0;
const online = new Set();
const trended = new Set(); // benches whose trend was heard
const listener = mqtt.connect(`mqtt://127.0.0.1:${mqttPort}`, { protocolVersion: 4 });
listener.on('message', (topic, payload) => {
  const [, , , bench, kind] = topic.split('/');
  if (kind === 'state') {
    if (JSON.parse(payload).state === 'online') online.add(bench);
    return;
  }
  if (kind === 'trend') {
    trended.add(bench);
    return;
  }
  if (kind !== 'measurement') return;
  measurements++;
  const m = JSON.parse(payload);
  const key = `${bench}/${m.run}`;
  const s = seen.get(key);
  if (!s) seen.set(key, { last: m.sample, gaps: 0, duplicates: 0 });
  else if (m.sample <= s.last) s.duplicates++;
  else {
    s.gaps += m.sample - s.last - 1;
    s.last = m.sample;
  }
});
await new Promise((res) => listener.on('connect', () => listener.subscribe(`uacurrent/v2/${site}/#`, { qos: 1 }, res)));

const simulator = join(build, 'tools', 'plantsim', 'uacurrent-plantsim');
const start = (first, count, extra) => {
  const child = spawn(
    'nice',
    ['-n', '10', simulator, '--broker', `mqtt://127.0.0.1:${mqttPort}`, '--site', site, '--first', String(first), '--benches', String(count),
      '--rate', String(rate), '--seconds', '0', '--run-seconds', '3600', '--dir', join(dir, `sim${first}`), ...extra],
    { stdio: 'ignore' },
  );
  children.push(child);
};
for (let first = 1; first <= benches; first += perProcess) start(first, Math.min(perProcess, benches - first + 1), []);
if (fast) start(benches + 1, fast, ['--fast', String(fast), '--fast-rate', '640']);
const total = benches + fast;
const waitStart = Date.now();
while (online.size < total && Date.now() - waitStart < 120000) await sleep(200);
await sleep(warmup * 1000);
while (trended.size < total && Date.now() - waitStart < warmup * 1000 + 120000) await sleep(200);

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});
const page = await browser.newPage();
await page.setViewport({ width: 1920, height: 1080 });
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
await page.goto(`http://127.0.0.1:${wsPort}/index.html?broker=ws://127.0.0.1:${wsPort}&site=${site}`);
// First full paint: every bench's tile with its state and its run, and its trend drawn.
let firstPaintMs = NaN;
for (const end = Date.now() + 60000; Date.now() < end; await sleep(50)) {
  const painted = await page.evaluate((n) => {
    const tiles = document.querySelectorAll('.tile');
    if (tiles.length < n) return null;
    for (const t of tiles) {
      if (t.dataset.state === 'unknown' || t.querySelector('[data-field="samples"] dd').textContent === '—') return null;
      if (Number(t.querySelector('.spark').dataset.seconds || 0) === 0) return null;
    }
    return Date.now() - window.plantPage.benches.connectedAt;
  }, total);
  if (painted !== null) {
    firstPaintMs = painted;
    break;
  }
}

// The heap is read after a full collection: what the page holds, not the garbage it has made.
const metrics = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  return Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
};
// The page's renderer: its CPU time as the kernel counts it, beside DevTools' task time, which
// runs on the wall clock and so also counts the time a loaded machine kept the page waiting.
const { readdirSync } = await import('node:fs');
const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
const ours = (pid) => {
  for (let p = pid; p > 1; p = parentOf(p)) if (p === browser.process().pid) return true;
  return false;
};
const renderers = () =>
  readdirSync('/proc')
    .filter((p) => /^\d+$/.test(p))
    .filter((p) => {
      try {
        const cmd = readFileSync(`/proc/${p}/cmdline`, 'utf8');
        return cmd.includes('--type=renderer') && !cmd.includes('--extension-process') && ours(Number(p));
      } catch {
        return false;
      }
    });
const rendererCpu = () => renderers().reduce((sum, p) => sum + cpuSeconds(p), 0);
const samples = [];
const rendererCpu0 = rendererCpu();
const brokerCpu0 = cpuSeconds(broker.pid);
const measured0 = measurements;
const t0 = Date.now();
let before = await metrics();
samples.push({ at: 0, heap: before.JSHeapUsedSize });
const cpuShares = [];
while (Date.now() - t0 < seconds * 1000) {
  await sleep(sampleEveryMs);
  const now = await metrics();
  cpuShares.push((now.TaskDuration - before.TaskDuration) / (now.Timestamp - before.Timestamp));
  samples.push({ at: (Date.now() - t0) / 1000, heap: now.JSHeapUsedSize });
  before = now;
}
const wallS = (Date.now() - t0) / 1000;
const brokerCpu = (cpuSeconds(broker.pid) - brokerCpu0) / wallS;
const pageCpu = (rendererCpu() - rendererCpu0) / wallS;
const measuredPerS = (measurements - measured0) / wallS;
const tilesLive = await page.$$eval('.tile[data-state="measuring"]', (t) => t.length);
const errors = [];
page.on('pageerror', (e) => errors.push(e.message));

await browser.close();
for (const child of children.reverse()) child.kill('SIGTERM');
await sleep(3000);
listener.end(true);
let lost = 0;
let duplicates = 0;
for (const s of seen.values()) {
  lost += s.gaps;
  duplicates += s.duplicates;
}
rmSync(dir, { recursive: true, force: true });

const mb = (bytes) => (bytes / 1048576).toFixed(1);
const heaps = samples.map((s) => s.heap);
const firstMinute = samples.filter((s) => s.at <= 60).map((s) => s.heap);
const lastMinute = samples.filter((s) => s.at >= wallS - 60).map((s) => s.heap);
const mean = (list) => list.reduce((a, b) => a + b, 0) / Math.max(1, list.length);
const cpu = cpuShares.map((c) => c * 100);
console.log(`| measure | result | target | met |`);
console.log(`| --- | --- | --- | --- |`);
console.log(`| plant page: first full paint of ${total} benches after connecting | ${firstPaintMs} ms | < 2000 ms | ${firstPaintMs < 2000 ? 'yes' : 'NO'} |`);
console.log(`| plant page: CPU in Chromium (TaskDuration), ${Math.round(wallS)} s | ${mean(cpu).toFixed(1)} % of one core (max ${Math.max(...cpu).toFixed(1)} %) | reported | |`);
console.log(`| plant page: its renderer's CPU time (kernel's count), ${Math.round(wallS)} s | ${(pageCpu * 100).toFixed(1)} % of one core | reported | |`);
console.log(`| plant page: JS heap after collection, first minute / last minute | ${mb(mean(firstMinute))} / ${mb(mean(lastMinute))} MB (max ${mb(Math.max(...heaps))}) | flat | ${mean(lastMinute) < 1.2 * mean(firstMinute) ? 'yes' : 'NO'} |`);
console.log(`| broker CPU (mosquitto) | ${(brokerCpu * 100).toFixed(1)} % of one core | reported | |`);
console.log(`| measurements lost at a subscriber of all | ${lost} of ${measurements} (${duplicates} twice) | 0 | ${lost === 0 ? 'yes' : 'NO'} |`);
console.log('');
console.log(`${measuredPerS.toFixed(0)} measurements/s through the broker; ${tilesLive} of ${total} tiles measuring at the end; heap MB every ${sampleEveryMs / 1000} s: ${heaps.map(mb).join(' ')}`);
process.exit(0);
