// The page served on 127.0.0.1 and Debian's chromium driven by puppeteer-core, for the
// web tests and the web benchmark.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const chromium = process.env.VARNOKE_CHROMIUM || '/usr/bin/chromium';

// python3's http.server on 127.0.0.1, serving `directory`: on a free port, or on
// `port` (a server started again under the same address). With `maxAgeSeconds`, each
// answer lets the browser keep it that long without asking again, as many static web
// hosts do. With `failing` ({status, only}), a server in trouble: every answer, or
// only that for the path `only`, is an error page with that status.
const serverScript = `
import functools, http.server, json, sys
directory, port, max_age, failing = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), json.loads(sys.argv[4])
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        if max_age > 0:
            self.send_header("Cache-Control", f"max-age={max_age}")
        super().end_headers()
    def do_GET(self):
        if failing and failing.get("only") in (None, self.path.split("?")[0].lstrip("/")):
            self.send_error(failing["status"], "the server is in trouble")
            return
        super().do_GET()
site = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=directory))
print(f"serving on port {site.server_address[1]}", flush=True)
site.serve_forever()
`;
function serve(directory, port = 0, maxAgeSeconds = 0, failing = null) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-c', serverScript, directory, String(port), String(maxAgeSeconds),
                                     JSON.stringify(failing)],
                         { stdio: ['ignore', 'pipe', 'ignore'] });
    // stop() answers once the server has ended and its port is free.
    const ended = new Promise((done) => server.once('exit', done));
    let seen = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('the web server ended with status ' + code)));
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const port = /port (\d+)/.exec(seen);
      if (port) resolve({ url: 'http://127.0.0.1:' + port[1] + '/', stop: () => { server.kill(); return ended; } });
    });
  });
}

// Headless chromium with a fresh profile, no sandbox only when running as root.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varnoke-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           ignoreDefaultArgs: ['--enable-automation'] });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Counts, from the start of every document the tab loads, the timers and animation
// frames its scripts ask for (window.varnokeTimers): the page itself keeps no such
// count.
function countTimers(page) {
  return page.evaluateOnNewDocument(() => {
    const counts = { timers: 0, frames: 0 };
    window.varnokeTimers = counts;
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
      const original = window[name].bind(window);
      window[name] = (...args) => {
        if (name === 'requestAnimationFrame') counts.frames++; else counts.timers++;
        return original(...args);
      };
    }
  });
}

// The page's counters (window.varnokeStats), with the timers and animation frames
// counted since countTimers.
function stats(page) {
  return page.evaluate(() => Object.assign({}, window.varnokeStats, window.varnokeTimers));
}

async function waitFor(page, what, test, timeoutMs = 10000, ...args) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(test, ...args);
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

module.exports = { serve, launch, sleep, countTimers, stats, waitFor };
