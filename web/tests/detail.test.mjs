// A bench at the line rate in detail: the chart holds every measurement the bench published
// while it was open, each once, drawn as one column per pixel at most.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { Broker, viewer } from './support/broker.mjs';
import { Benches, waitFor } from './support/benches.mjs';
import { Listener } from './support/listener.mjs';
import { openBrowser, openPage, readTile } from './support/browser.mjs';
import { builtPage, connectPage } from './support/page.mjs';

const site = 'hall7';
const cleanup = [];

after(async () => {
  for (const undo of cleanup.reverse()) await undo();
});

test('the detail chart holds the measurements published', async () => {
  const broker = new Broker(builtPage());
  cleanup.push(() => broker.stop());
  await broker.start();
  const listener = new Listener(broker.mqttUrl, site);
  cleanup.push(() => listener.close());
  await listener.ready;
  const bench = new Benches({ broker: broker.mqttUrl, site, benches: 1, fast: 1, fastRate: 640, seconds: 0, fails: 0.05 });
  cleanup.push(() => bench.stop());
  const browser = await openBrowser();
  cleanup.push(() => browser.close());
  const page = await openPage(browser);
  await connectPage(page, broker, site, viewer);
  await waitFor(async () => (await readTile(page, 'bench01'))?.state === 'measuring', { what: 'bench01 measuring' });

  // Opened from the keyboard, as a tile is a button.
  await page.focus('.tile[data-bench="bench01"]');
  await page.keyboard.press('Enter');
  // Two seconds of the line rate in the chart, then the bench closes.
  await waitFor(() => page.$eval('#detail .chart', (c) => Number(c.dataset.held || 0) > 1280), {
    what: 'two seconds of measurements in the chart',
  });
  assert.equal((await bench.terminate()).code, 0);

  const published = listener.measurements.get('bench01');
  const lastRun = published.at(-1).run;
  const ofRun = published.filter((m) => m.run === lastRun);
  const lastSample = Math.max(...ofRun.map((m) => m.sample));
  const chart = await waitFor(
    async () => {
      const d = await page.$eval('#detail .chart', (c) => ({ ...c.dataset }));
      return Number(d.lastSample) === lastSample ? d : null;
    },
    { what: `sample ${lastSample} in the chart` },
  );
  const first = Number(chart.firstSample);
  const shown = new Map(ofRun.filter((m) => m.sample >= first).map((m) => [m.sample, m]));
  const currents = [...shown.values()].map((m) => m.current).filter((c) => c !== null);
  assert.ok(shown.size > 1280, `${shown.size} measurements while the detail was open`);
  assert.equal(Number(chart.held), shown.size, 'every measurement once, none missing');
  assert.equal(Number(chart.low), Math.min(...currents));
  assert.equal(Number(chart.high), Math.max(...currents));
  const width = await page.$eval('#detail .chart', (c) => c.clientWidth);
  assert.ok(Number(chart.columns) > 0 && Number(chart.columns) <= width, `${chart.columns} columns in ${width} px`);
  const held = await page.$eval('#detail .held', (e) => e.textContent);
  assert.match(held, new RegExp(`^${shown.size.toLocaleString('en')} measurements since opened`));

  // The bench's alarm topic as it publishes it: its alarms listed, its control limits drawn.
  const alarm = {
    rules: 'westernElectric',
    time: new Date().toISOString(),
    alarms: [{ rules: 'westernElectric', rule: 1, name: 'one point beyond a control limit',
      text: 'Out of control: rule 1 (one point beyond a control limit)', subgroup: 26, value: 10.5,
      time: new Date().toISOString() }],
    baseline: { run: lastRun, set: new Date().toISOString(), k: 5, subgroups: 25, centre: 10, sigma: 0.168,
      lower: 9.774, upper: 10.226 },
  };
  await listener.client.publishAsync(`uacurrent/v2/${site}/bench01/alarm`, JSON.stringify(alarm), { qos: 1, retain: true });
  const drawn = await waitFor(
    async () => {
      const d = await page.$eval('#detail .chart', (c) => ({ ...c.dataset }));
      return d.upper ? d : null;
    },
    { what: 'the control limits in the chart' },
  );
  assert.deepEqual([drawn.lower, drawn.centre, drawn.upper], ['9.774', '10', '10.226']);
  assert.equal(
    await page.$eval('#detail .alarm-list', (e) => e.textContent),
    '⚠ Out of control: rule 1 (one point beyond a control limit) at subgroup 26',
  );
  assert.deepEqual(page.errors, []);
});
