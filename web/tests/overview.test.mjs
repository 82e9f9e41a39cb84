// A supervisor opens the page after the benches have run: each bench has a tile with the figures
// it published, the worst first, and its last minutes drawn at once from the retained trend.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Broker, viewer } from './support/broker.mjs';
import { Benches, waitFor } from './support/benches.mjs';
import { Listener } from './support/listener.mjs';
import { openBrowser, openPage, readTile } from './support/browser.mjs';
import { builtPage, connectPage } from './support/page.mjs';

const site = 'hall2';
const names = ['bench01', 'bench02', 'bench03'];
let broker;
let listener;
let browser;
let page;

before(async () => {
  broker = new Broker(builtPage());
  await broker.start();
  listener = new Listener(broker.mqttUrl, site);
  await listener.ready;
  // They run for a few seconds and stop by themselves, saying offline: whatever the page shows
  // afterwards it can only have from the broker's retained messages.
  const benches = new Benches({ broker: broker.mqttUrl, site, benches: 3, rate: 40, fails: 0.1, seconds: 4, trendMs: 500 });
  assert.equal((await benches.ended()).code, 0);
  await benches.stop();
  await waitFor(() => names.every((n) => listener.states.get(n) === 'offline' && listener.runs.get(n)?.end), {
    what: 'every bench offline with its run ended',
  });
  browser = await openBrowser();
  page = await openPage(browser);
  await connectPage(page, broker, site, viewer);
  await waitFor(async () => (await page.$$('.tile')).length === names.length, { what: 'a tile per bench' });
});

after(async () => {
  await browser?.close();
  await listener?.close();
  await broker?.stop();
});

test('each tile shows the figures its bench published', async () => {
  for (const name of names) {
    const run = listener.runs.get(name);
    const last = listener.trends.get(name).last;
    const expected = {
      lot: run.lot,
      operator: run.operator,
      port: run.port,
      samples: run.samples.toLocaleString('en'),
      yield: `${run.yield.toFixed(2)} %`,
      last: `${last.current === null ? 'unreadable' : `${last.current.toFixed(3)} µA`} / limit ${last.limit.toFixed(3)} · ${last.verdict}`,
      cpu: run.cpu.toFixed(2),
      ppu: run.ppu.toFixed(2),
    };
    const tile = await waitFor(async () => {
      const t = await readTile(page, name);
      return t?.fields.samples === expected.samples ? t : null;
    }, { what: `${name}'s samples` });
    assert.deepEqual(tile.fields, expected, name);
    assert.equal(tile.state, 'offline', name);
    assert.match(tile.stateText, /^offline since \d\d:\d\d$/, name);
  }
  assert.deepEqual(page.errors, []);
});

test('the benches stand worst first: all offline, so the lowest yield first', async () => {
  const order = await page.$$eval('.tile', (tiles) => tiles.map((t) => t.dataset.bench));
  const byYield = [...names].sort((a, b) => listener.runs.get(a).yield - listener.runs.get(b).yield);
  assert.deepEqual(order, byYield);
});

test('each tile draws the last minutes of its bench at once', async () => {
  for (const name of names) {
    const seconds = listener.trends.get(name).seconds.length;
    assert.ok(seconds >= 3, `${name} published ${seconds} seconds of trend`);
    const tile = await readTile(page, name);
    assert.equal(tile.trendSeconds, seconds, name);
  }
});
