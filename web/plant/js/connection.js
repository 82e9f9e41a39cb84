// The page's one connection to the plant's broker (MQTT over WebSockets): subscribes what the
// views ask for, connects again by itself, and says in words what is wrong.
import mqtt from 'mqtt';
import * as words from './words.js';
import { age, hhmmss } from './time.js';

const reconnectMs = 2000;
const connectTimeoutMs = 5000;
// mosquitto answers a wrong password with "not authorised" under MQTT 3.1.1.
const badCredentials = new Set([4, 5]);

export class Connection extends EventTarget {
  constructor() {
    super();
    this.client = null;
    this.filters = new Set();
    // What the status line says: phase is 'connecting', 'live', 'refused', 'unreachable', 'lost'.
    this.status = { phase: 'idle', text: '' };
    this.lastMessageAt = 0;
    this.lostAt = 0;
    this.everConnected = false;
  }

  open({ broker, user, password }) {
    this.close();
    this.broker = broker;
    this.everConnected = false;
    this.lostAt = 0;
    this.setStatus('connecting', words.connecting(broker));
    const client = mqtt.connect(broker, {
      username: user || undefined,
      password: password || undefined,
      protocolVersion: 4,
      clean: true,
      reconnectPeriod: reconnectMs,
      connectTimeout: connectTimeoutMs,
      keepalive: 30,
      // Subscribed again on each connection by the 'connect' handler, with what is wanted then.
      resubscribe: false,
      clientId: `uacurrent-plant-${Math.random().toString(16).slice(2, 10)}`,
    });
    this.client = client;
    client.on('connect', () => {
      if (client !== this.client) return;
      this.everConnected = true;
      this.lostAt = 0;
      this.setStatus('live', '');
      if (this.filters.size) client.subscribe([...this.filters], { qos: 1 });
      this.dispatchEvent(new CustomEvent('connected'));
    });
    client.on('message', (topic, payload, packet) => {
      if (client !== this.client) return;
      this.lastMessageAt = Date.now();
      this.dispatchEvent(
        new CustomEvent('message', { detail: { topic, payload, retain: !!packet.retain } }),
      );
    });
    client.on('error', (error) => {
      if (client !== this.client) return;
      if (badCredentials.has(error?.code)) this.setStatus('refused', words.wrongPassword);
      else if (typeof error?.code === 'number') this.setStatus('refused', words.refused(error.message));
    });
    client.on('close', () => {
      if (client !== this.client) return;
      if (this.status.phase === 'refused') return;
      if (this.everConnected) {
        if (!this.lostAt) this.lostAt = Date.now();
        this.setStatus('lost', this.lostText());
      } else {
        this.setStatus('unreachable', words.unreachable(this.broker));
      }
      this.dispatchEvent(new CustomEvent('disconnected'));
    });
  }

  lostText() {
    const last = this.lastMessageAt || this.lostAt;
    return words.lost(hhmmss(this.lostAt), age(Date.now() - last));
  }

  // Called every second while lost, so the time since the last message goes on.
  tick() {
    if (this.status.phase === 'lost') this.setStatus('lost', this.lostText());
  }

  get live() {
    return this.status.phase === 'live';
  }

  subscribe(filters) {
    const fresh = filters.filter((f) => !this.filters.has(f));
    fresh.forEach((f) => this.filters.add(f));
    if (fresh.length && this.client?.connected) this.client.subscribe(fresh, { qos: 1 });
  }

  unsubscribe(filters) {
    const held = filters.filter((f) => this.filters.delete(f));
    if (held.length && this.client?.connected) this.client.unsubscribe(held);
  }

  close() {
    if (!this.client) return;
    const client = this.client;
    this.client = null;
    this.filters.clear();
    client.end(true);
  }

  setStatus(phase, text) {
    if (this.status.phase === phase && this.status.text === text) return;
    this.status = { phase, text };
    this.dispatchEvent(new CustomEvent('status', { detail: this.status }));
  }
}

// The topic's site, bench and kind: uacurrent/v2/<site>/<bench>/<kind>.
export function parseTopic(topic) {
  const parts = topic.split('/');
  if (parts.length !== 5 || parts[0] !== 'uacurrent' || parts[1] !== 'v2') return null;
  return { site: parts[2], bench: parts[3], kind: parts[4] };
}

export const topicRoot = (site) => `uacurrent/v2/${site}`;
