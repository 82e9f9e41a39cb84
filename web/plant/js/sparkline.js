// A tile's small trend of the last ten minutes, from the bench's trend topic: the band of each
// second's lowest to highest current, its mean, and the limit, drawn on a canvas of its own
// (a full chart per tile would cost too much on a page of two hundred benches).
import { minMaxColumns } from './decimate.js';

const spanS = 600;

// `size`: the canvas's size on the page, measured by the caller (see drawTileCharts).
export function drawSparkline(canvas, trend, nowS, size) {
  const ratio = window.devicePixelRatio || 1;
  const w = size.width || 200;
  const h = size.height || 40;
  if (canvas.width !== Math.round(w * ratio)) canvas.width = Math.round(w * ratio);
  if (canvas.height !== Math.round(h * ratio)) canvas.height = Math.round(h * ratio);
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, w, h);
  const rows = Array.isArray(trend?.seconds) ? trend.seconds : [];
  canvas.dataset.seconds = String(rows.length);
  const limit = typeof trend?.last?.limit === 'number' ? trend.last.limit : null;
  const xs = rows.map((r) => r[0]);
  const lows = rows.map((r) => (r[5] === null ? NaN : r[5]));
  const highs = rows.map((r) => (r[6] === null ? NaN : r[6]));
  const x1 = nowS;
  const x0 = nowS - spanS;
  const columns = Math.max(1, Math.floor(w));
  const band = minMaxColumns(xs, lows, highs, 0, rows.length, x0, x1, columns);
  let yMin = limit ?? Infinity;
  let yMax = limit ?? -Infinity;
  for (let i = 0; i < band.x.length; i++) {
    yMin = Math.min(yMin, band.low[i]);
    yMax = Math.max(yMax, band.high[i]);
  }
  if (!Number.isFinite(yMin) || !Number.isFinite(yMax)) return;
  if (yMax - yMin < 1e-9) {
    yMin -= 1;
    yMax += 1;
  }
  const pad = (yMax - yMin) * 0.08;
  yMin -= pad;
  yMax += pad;
  const px = (x) => ((x - x0) / (x1 - x0)) * w;
  const py = (y) => h - ((y - yMin) / (yMax - yMin)) * h;
  g.strokeStyle = '#2a6fb0';
  g.lineWidth = 1;
  g.beginPath();
  for (let i = 0; i < band.x.length; i++) {
    const x = Math.round(px(band.x[i])) + 0.5;
    g.moveTo(x, py(band.low[i]));
    g.lineTo(x, Math.min(py(band.high[i]), py(band.low[i]) - 1));
  }
  g.stroke();
  // Each second's mean, over the band.
  g.strokeStyle = '#123a5e';
  g.beginPath();
  let drawing = false;
  for (const r of rows) {
    if (r[0] < x0 || r[7] === null) {
      drawing = false;
      continue;
    }
    const x = px(r[0] + 0.5);
    if (drawing) g.lineTo(x, py(r[7]));
    else g.moveTo(x, py(r[7]));
    drawing = true;
  }
  g.stroke();
  if (limit !== null) {
    g.strokeStyle = '#c0392b';
    g.setLineDash([4, 3]);
    g.beginPath();
    g.moveTo(0, Math.round(py(limit)) + 0.5);
    g.lineTo(w, Math.round(py(limit)) + 0.5);
    g.stroke();
    g.setLineDash([]);
  }
}
