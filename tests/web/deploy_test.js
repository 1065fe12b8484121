// The page's service worker against real deploys and servers: a copy of the site,
// served with leave to keep each file an hour, reloaded with its server stopped; a
// new build copied over it file by file in alphabetical order (as cp or rsync copy),
// with a visit after each file, then offline; and a server that answers with an
// error page after one visit. Whatever the server holds, every visit runs the files
// of one build, and each cache of the page holds one build's files.
//
// Usage: node deploy_test.js SITE_DIR
'use strict';

const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, waitFor } = require('./browser');
const { steps, check, expectPicture, openEditor, sameList } = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const template = path.join(__dirname, '..', '..', 'apps', 'varnoke-web');

function filesUnder(directory, prefix = '') {
  return fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) => entry.isDirectory()
    ? filesUnder(path.join(directory, entry.name), prefix + entry.name + '/') : [prefix + entry.name]).sort();
}

function sha256(bytes) { return crypto.createHash('sha256').update(bytes).digest('hex'); }

// Each file of the site folder but the worker, by the digest of its bytes.
function digestsOf(directory) {
  return Object.fromEntries(filesUnder(directory).filter((name) => name !== 'sw.js')
    .map((name) => [name, sha256(fs.readFileSync(path.join(directory, name)))]));
}

// A copy of the site whose files were put there an hour ago: the files copied over
// it later are newer by more than the second to which the server gives their times,
// so that it never answers the browser's "changed since?" with "no".
function copyOfSite() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'varnoke-site-'));
  fs.cpSync(siteDir, copy, { recursive: true });
  const anHourAgo = new Date(Date.now() - 3600 * 1000);
  for (const name of filesUnder(copy)) fs.utimesSync(path.join(copy, name), anHourAgo, anHourAgo);
  return copy;
}

// The next build: another page title, a program that says which build it is, a
// program module with one more (custom) section, an icon with bytes after its end,
// and the worker that the build writes for those files.
function nextBuild() {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'varnoke-next-'));
  fs.cpSync(siteDir, next, { recursive: true });
  const edit = (name, change) => fs.writeFileSync(path.join(next, name), change(fs.readFileSync(path.join(next, name))));
  edit('index.html', (b) => b.toString().replace('<title>Varnoke</title>', '<title>Varnoke next</title>'));
  edit('varnoke.js', (b) => b.toString() + '\nwindow.varnokeBuild = \'next\';\n');
  // A custom section (id 0) named "next" with nothing in it.
  edit('varnoke.wasm', (b) => Buffer.concat([b, Buffer.from([0, 5, 4, ...Buffer.from('next')])]));
  edit('icons/icon-256.png', (b) => Buffer.concat([b, Buffer.from('next')]));
  const files = filesUnder(next).filter((name) => name !== 'sw.js');
  execFileSync('cmake', [`-DSITE=${next}`, `-DFILES=${files.join('|')}`, `-DTEMPLATE=${path.join(template, 'sw.js.in')}`,
                         '-P', path.join(template, 'service_worker.cmake')]);
  return next;
}

// What one visit ran and what the page's caches hold: for each, the build (`first`
// or `next`) whose files it is, `both` where the two builds agree on every file,
// or `mixed`.
function buildOf(digests, builds) {
  const matches = Object.entries(builds).filter(([, want]) => Object.entries(digests).every(([f, d]) => want[f] === d));
  if (matches.length === 2) return 'both';
  return matches.length === 1 ? matches[0][0] : 'mixed';
}

async function servedDigests(page, files) {
  return page.evaluate(async (names) => {
    const out = {};
    for (const name of names) {
      const bytes = await (await fetch(name)).arrayBuffer();
      out[name] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
                             (b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  }, files);
}

async function cachedDigests(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = {};
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        out[name][new URL(request.url).pathname.slice(1)] =
          Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
                     (b) => b.toString(16).padStart(2, '0')).join('');
      }
    }
    return out;
  });
}

// The worker's install or update settled: none under way, none waiting, the worker
// in charge active. An update check of the test's own, queued after the page's,
// answers once the page's check has found the new worker (which is then installing)
// or found none. A new worker takes over at once, or, should the earlier worker
// have handled a request after the browser stopped it for the new one (the test's
// own fetches of the page's files), once that worker is idle again (in Chromium
// half a minute).
async function workerSettled(page) {
  await page.evaluate(() => navigator.serviceWorker.getRegistration()
    .then((registration) => registration && registration.update()).catch(() => {}));
  await waitFor(page, 'the service worker settled', async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration !== undefined && registration.installing === null && registration.waiting === null &&
           registration.active !== null && registration.active.state === 'activated' &&
           navigator.serviceWorker.controller !== null;
  }, 90000);
}

// The build whose files the page runs: its title, what its program says and the
// bytes it is given for each file agree.
async function visitShown(page, builds, what = 'the visit') {
  const ran = buildOf(await servedDigests(page, Object.keys(builds.first)), builds);
  const shows = await page.evaluate(() => [document.title, window.varnokeBuild || 'first']);
  check(ran === 'first' || ran === 'next', `${what}: the page was given the files of ${ran} builds`);
  check(sameList(shows, ran === 'next' ? ['Varnoke next', 'next'] : ['Varnoke', 'first']),
        `${what}: the page's files are the ${ran} build's, but it shows ${shows.join(', ')}`);
  return ran;
}

// A visit: the page reloaded until its first frame; which build it ran (its title,
// what its program says, and the bytes the page is given for each file), and which
// build each cache holds, every file of it.
async function visit(page, builds, what) {
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0, 15000);
  const ran = await visitShown(page, builds, what);
  await workerSettled(page);
  const files = Object.keys(builds.first);
  for (const [name, cached] of Object.entries(await cachedDigests(page))) {
    check(sameList(Object.keys(cached).sort(), files), `${what}: the cache ${name} holds ${Object.keys(cached)}`);
    const held = buildOf(cached, builds);
    check(held === 'first' || held === 'next', `${what}: the cache ${name} holds the files of ${held} builds`);
  }
  return ran;
}

// The site reloaded offline; then the next build copied over it file by file, in
// alphabetical order, a visit after each; the first build runs until every file of
// the next is there, the next build within two visits after that, and offline.
async function deployFileByFile(browser) {
  steps.current = 'the page reloaded with its server stopped';
  const copy = copyOfSite(), next = nextBuild();
  const builds = { first: digestsOf(copy), next: digestsOf(next) };
  const context = await browser.createBrowserContext();
  const keptSeconds = 3600;
  try {
    let server = await serve(copy, 0, keptSeconds);
    const url = server.url;
    const page = await openEditor(context, url);
    await workerSettled(page);
    await server.stop();
    check(await visit(page, builds, 'offline') === 'first', 'offline, the page is not the first build');
    await expectPicture(page, 'first');

    steps.current = 'a deploy copied file by file';
    server = await serve(copy, new URL(url).port, keptSeconds);
    for (const name of filesUnder(next)) {
      fs.cpSync(path.join(next, name), path.join(copy, name));
      const ran = await visit(page, builds, `${name} copied`);
      check(ran === 'first' || name === filesUnder(next).at(-1), `with ${name} copied, the next build ran`);
    }
    const after = [await visit(page, builds, 'the visit after the deploy')];
    if (after[0] !== 'next') after.push(await visit(page, builds, 'the second visit after the deploy'));
    check(after.at(-1) === 'next', 'two visits after the deploy, the page is still the first build');
    const cached = await cachedDigests(page);
    check(Object.keys(cached).length === 1 && buildOf(Object.values(cached)[0], builds) === 'next',
          'after the deploy, the caches are ' + Object.keys(cached));

    steps.current = 'the next build offline';
    await server.stop();
    check(await visit(page, builds, 'offline after the deploy') === 'next', 'offline, the page is not the next build');
    await expectPicture(page, 'first');
    check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  } finally {
    await context.close();
    fs.rmSync(copy, { recursive: true, force: true });
    fs.rmSync(next, { recursive: true, force: true });
  }
}

// The next build wholly deployed, and found by the page's own visit while that page
// still waits for its program's module (held back until the next build's worker has
// taken over): the page loads again as the next build, whole, never the first
// build's page and program with the next build's module.
async function takeoverWhileLoading(browser) {
  steps.current = 'a new build taking over while the page loads its program';
  const copy = copyOfSite(), next = nextBuild();
  const builds = { first: digestsOf(copy), next: digestsOf(next) };
  const context = await browser.createBrowserContext();
  try {
    const server = await serve(copy, 0, 3600);
    const page = await openEditor(context, server.url);
    await workerSettled(page);
    for (const name of filesUnder(next)) fs.cpSync(path.join(next, name), path.join(copy, name));
    await page.evaluateOnNewDocument(() => {
      if (sessionStorage.getItem('module held')) return;
      sessionStorage.setItem('module held', 'yes');
      const original = window.fetch;
      window.fetch = function (input, init) {
        if (!String(input.url || input).endsWith('varnoke.wasm')) return original.call(this, input, init);
        window.fetch = original;
        return new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', () => {
          resolve(original.call(window, input, init));
        }, { once: true }));
      };
    });
    await page.reload({ waitUntil: 'load' });
    // The page loads again once the next build's worker has taken over.
    await page.waitForNavigation({ waitUntil: 'load', timeout: 60000 }).catch(() => {});
    await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0, 15000);
    check(await visitShown(page, builds) === 'next', 'the page that a new build took over while it loaded is not that build');
    await server.stop();
  } finally {
    await context.close();
    fs.rmSync(copy, { recursive: true, force: true });
    fs.rmSync(next, { recursive: true, force: true });
  }
}

// After one visit, the server answers 503 with its error page: for every file, or
// for the program's module alone. The page starts all the same, from its cache.
async function serverInTrouble(browser) {
  for (const only of [null, 'varnoke.wasm', 'index.html']) {
    steps.current = `a 503 for ${only || 'every file'} after one visit`;
    const copy = copyOfSite();
    const builds = { first: digestsOf(copy) };
    const context = await browser.createBrowserContext();
    try {
      let server = await serve(copy);
      const url = server.url;
      const page = await openEditor(context, url);
      await workerSettled(page);
      await server.stop();
      server = await serve(copy, new URL(url).port, 0, { status: 503, only });
      await visit(page, builds, 'the visit to a server in trouble');
      await expectPicture(page, 'first');
      await server.stop();
    } finally {
      await context.close();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  }
}

async function main() {
  const only = process.env.VARNOKE_WEB_TESTS ? process.env.VARNOKE_WEB_TESTS.split(',') : null;
  const tests = { deployFileByFile, takeoverWhileLoading, serverInTrouble };
  const { browser, close } = await launch();
  try {
    for (const [name, test] of Object.entries(tests)) if (only === null || only.includes(name)) await test(browser);
  } finally {
    await close();
  }
  console.log('deploy tests passed');
}
main().catch((error) => {
  console.error('FAILED: ' + (error.message.startsWith(steps.current) ? '' : steps.current + ': ') + error.message);
  process.exit(1);
});
