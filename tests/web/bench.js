// The web page's figures, measured in headless chromium from 127.0.0.1, each as a
// ratio to the floor page (bench/floor_page.html: the same canvas work without the
// program) loaded in turn with it: page load to the first complete frame (the first
// drawing once the program waits for a key), key-down to the canvas updated (the
// event's time to the drawing's, Right and Left in turn); beside them the absolute
// figures with the date and the load average, the page's animation frame period,
// and the size of varnoke.wasm and varnoke.js. A ratio is the median over the page
// loads of each load's figure over the floor's in the same round; medians of RUNS
// page loads of each (5 unless VARNOKE_BENCH_RUNS says).
//
// Usage: node bench.js SITE_DIR (the folder of the page, as for the tests)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, sleep, waitFor } = require('./browser');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
// The floor page, served from the checkout so that it loads the page's canvas_fit.js.
const checkoutDir = path.resolve(__dirname, '..', '..');
const runs = Number(process.env.VARNOKE_BENCH_RUNS || 5);
const keysPerRun = 40;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const loadAverage = () => os.loadavg().map((v) => v.toFixed(2)).join(' ');

// One page load: its first frame, the key-down to canvas times of its keys, and the
// page's animation frame period.
async function measure(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  const load = await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs);
  // On the side panel: a click that gives the picture the focus and draws nothing.
  const scale = await page.$eval('#screen', (c) => c.getBoundingClientRect().width / 320);
  await page.click('#screen', { offset: { x: 260 * scale, y: 120 * scale } });
  const latencies = [];
  for (let k = 0; k < keysPerRun; k++) {
    const before = await page.evaluate(() => window.varnokeStats.draws);
    await page.keyboard.press(k % 2 ? 'ArrowLeft' : 'ArrowRight');
    await waitFor(page, 'the canvas updated', (n) => window.varnokeStats.draws > n, 5000, before);
    await sleep(5);
    latencies.push(await page.evaluate(() => window.varnokeStats.lastDrawMs - window.varnokeStats.lastKeyDownMs));
  }
  const framePeriod = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => { times.push(t); if (times.length < 31) requestAnimationFrame(step); else resolve((times[30] - times[0]) / 30); };
    requestAnimationFrame(step);
  }));
  await context.close();
  return { load, latencies, median: median(latencies), worst: Math.max(...latencies), framePeriod };
}

async function main() {
  const started = new Date();
  const loadBefore = loadAverage();
  const server = await serve(siteDir);
  const floorServer = await serve(checkoutDir);
  const { browser, close } = await launch();
  const ours = [], floor = [];
  try {
    // Each round loads the program's page and the floor page in turn, so that a
    // ratio compares loads under the same conditions.
    for (let run = 0; run < runs; run++) {
      ours.push(await measure(browser, server.url));
      floor.push(await measure(browser, floorServer.url + 'bench/floor_page.html'));
    }
  } finally {
    await close();
    server.stop();
    floorServer.stop();
  }
  const of = (loads, key) => median(loads.map((l) => l[key]));
  const ratio = (key) => median(ours.map((l, i) => l[key] / floor[i][key]));
  const all = (loads) => loads.flatMap((l) => l.latencies);
  const size = (name) => fs.statSync(path.join(siteDir, name)).size;
  const wasm = size('varnoke.wasm'), js = size('varnoke.js');
  console.log(`${started.toISOString().slice(0, 16).replace('T', ' ')} UTC, ${os.cpus().length} cores, ` +
              `load average (1, 5, 15 min) ${loadBefore} before and ${loadAverage()} after`);
  console.log(`medians of ${runs} page loads of each, ${keysPerRun} keys a load, the program's page and the floor page in turn`);
  console.log('');
  console.log('| figure | web page / floor page | web page | floor page |');
  console.log('|---|---|---|---|');
  const row = (what, r, a, b, digits = 2) =>
    console.log(`| ${what} | ${Number.isNaN(r) ? '-' : r.toFixed(2)} | ${a.toFixed(digits)} | ${b.toFixed(digits)} |`);
  row('page load to first complete frame (ms)', ratio('load'), of(ours, 'load'), of(floor, 'load'), 1);
  row('key-down event to canvas updated, median (ms)', ratio('median'), of(ours, 'median'), of(floor, 'median'));
  const worstOurs = Math.max(...all(ours)), worstFloor = Math.max(...all(floor));
  row('key-down event to canvas updated, worst of all loads (ms)', worstOurs / worstFloor, worstOurs, worstFloor);
  if (process.env.VARNOKE_BENCH_VERBOSE) console.log(all(ours).map((v) => v.toFixed(1)).join(' '));
  row('animation frame period of the page (ms)', NaN, of(ours, 'framePeriod'), of(floor, 'framePeriod'));
  console.log(`| varnoke.wasm + varnoke.js (KB, before compression) | - | ` +
              `${((wasm + js) / 1024).toFixed(1)} (${(wasm / 1024).toFixed(1)} + ${(js / 1024).toFixed(1)}) | - |`);
}

main().catch((error) => {
  console.error('FAILED: ' + error.message);
  process.exit(1);
});
