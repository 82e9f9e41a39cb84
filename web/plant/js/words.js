// Every text the page shows, in one place.
export const title = 'uA Current Plant';
export const stateMeasuring = 'measuring';
export const stateIdle = 'idle';
export const stateOffline = 'offline';
export const stateStale = 'stale';
export const stateUnknown = 'waiting for word';
export const offlineSince = (hhmm) => `offline since ${hhmm}`;
export const staleFor = (age) => `stale: nothing heard for ${age}`;
export const idleFor = (age) => `idle: no measurement for ${age}`;
export const alarmCount = (n) => (n === 1 ? '1 active alarm' : `${n} active alarms`);
export const noAlarm = 'no alarm';
export const labels = {
  lot: 'Lot',
  operator: 'Operator',
  port: 'Port',
  samples: 'Samples',
  yield: 'Yield',
  last: 'Last',
  n: 'n',
  cpu: 'Cpu',
  ppu: 'Ppu',
  mean: 'Mean',
  sigma: 'σ',
  started: 'Run since',
  ended: 'Run ended',
  limit: 'Limit',
};
export const none = '—';
export const unreadable = 'unreadable';
export const microamps = 'µA';
export const limitWord = 'limit';
export const pass = 'PASS';
export const fail = 'FAIL';

export const connecting = (broker) => `Connecting to ${broker} …`;
export const connected = (broker, site, n) =>
  `Live from ${broker}, site ${site}: ${n === 1 ? '1 bench' : `${n} benches`}`;
export const wrongPassword =
  'The broker refused the user name or password (or this user may not connect). Check them and connect again.';
export const refused = (why) => `The broker refused the connection: ${why}.`;
export const unreachable = (broker) =>
  `Cannot reach the broker at ${broker}; trying again every few seconds.`;
export const lost = (since, age) =>
  `Connection to the broker lost at ${since}; trying again. Last message ${age} ago. The figures below are not live.`;
export const notLive = (asOf) => `Not live: figures as of ${asOf}`;
export const noBenches = (site) => `No bench of site ${site} has published on this broker yet.`;
export const badAddress = 'The broker address must start with ws:// or wss://.';
export const noSite = 'Name the site (as the benches publish it).';
export const back = 'Back to all benches';
export const events = 'Events';
export const alarms = 'Alarms';
export const run = 'Run';
export const liveTrend = 'Live trend';
export const noEvents = 'No event since the page opened.';
export const detailWaiting = 'Waiting for measurements …';
export const chartSeries = {
  current: 'current',
  low: 'lowest',
  high: 'highest',
  limit: 'test limit',
  upper: 'UCL',
  centre: 'CL',
  lower: 'LCL',
};
