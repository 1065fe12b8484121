// The web page's figures, measured in headless chromium from 127.0.0.1: page load to
// the first complete frame (the first drawing once the program waits for a key), key-
// down to the canvas updated (the event's time to the drawing's, Right and Left in
// turn), beside the page's animation frame period, and the size of varnoke.wasm and
// varnoke.js. Medians of RUNS page loads (5 unless VARNOKE_BENCH_RUNS says).
//
// Usage: node bench.js BUILD_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const { serve, launch, sleep, waitFor } = require('./browser');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.env.VARNOKE_BENCH_RUNS || 5);
const keysPerRun = 40;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const server = await serve(buildDir);
  const { browser, close } = await launch();
  const loads = [], latencies = [], framePeriods = [];
  try {
    for (let run = 0; run < runs; run++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(server.url, { waitUntil: 'load' });
      loads.push(await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs));
      await page.click('#screen');
      for (let k = 0; k < keysPerRun; k++) {
        const before = await page.evaluate(() => window.varnokeStats.draws);
        await page.keyboard.press(k % 2 ? 'ArrowLeft' : 'ArrowRight');
        await waitFor(page, 'the canvas updated', (n) => window.varnokeStats.draws > n, 5000, before);
        await sleep(5);
        latencies.push(await page.evaluate(() => window.varnokeStats.lastDrawMs - window.varnokeStats.lastKeyDownMs));
      }
      framePeriods.push(await page.evaluate(() => new Promise((resolve) => {
        const times = [];
        const step = (t) => { times.push(t); if (times.length < 31) requestAnimationFrame(step); else resolve((times[30] - times[0]) / 30); };
        requestAnimationFrame(step);
      })));
      await context.close();
    }
  } finally {
    await close();
    server.stop();
  }
  const size = (name) => fs.statSync(path.join(buildDir, name)).size;
  const wasm = size('varnoke.wasm'), js = size('varnoke.js');
  const row = (what, value) => console.log(`| ${what} | ${value} |`);
  console.log(`| figure (medians of ${runs} page loads, ${keysPerRun} keys each) | web page |`);
  console.log('|---|---|');
  row('page load to first complete frame (ms)', median(loads).toFixed(1));
  row('key-down event to canvas updated, median (ms)', median(latencies).toFixed(2));
  row('key-down event to canvas updated, worst (ms)', Math.max(...latencies).toFixed(2));
  if (process.env.VARNOKE_BENCH_VERBOSE) console.log(latencies.map((v) => v.toFixed(1)).join(" "));
  row('animation frame period of the page (ms)', median(framePeriods).toFixed(2));
  row('varnoke.wasm + varnoke.js (KB, before compression)',
      `${((wasm + js) / 1024).toFixed(1)} (${(wasm / 1024).toFixed(1)} + ${(js / 1024).toFixed(1)})`);
}

main().catch((error) => {
  console.error('FAILED: ' + error.message);
  process.exit(1);
});
