// The page as an app in a real browser: the site folder holds the page and nothing
// else; the manifest, its icons (the icon sprite through the default palette) and
// the browser's own installability check; the key table and the licence beside the
// picture; a stored file deleted from every open tab; the question before leaving a
// drawing that no file holds; a drawing restored after its tab was closed; and a
// program that cannot be loaded.
//
// Usage: node app_test.js SITE_DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, sleep, waitFor } = require('./browser');
const {
  expected, steps, check, expectPicture, press, pressHeld, undoThenRedo, openEditor, focusPicture, saveGrid, fileNames, waitForListed,
  dropFiles, sameList, uploadBytes, runTests,
} = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const upload = uploadBytes;

function filesUnder(directory, prefix = '') {
  return fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) => entry.isDirectory()
    ? filesUnder(path.join(directory, entry.name), prefix + entry.name + '/') : [prefix + entry.name]).sort();
}

// The folder to host is the page: its files and nothing of the build.
function siteFolder() {
  steps.current = 'the site folder';
  const want = ['icons/icon-128.png', 'icons/icon-256.png', 'icons/icon-32.png', 'icons/icon-64.png', 'index.html',
                'manifest.webmanifest', 'sw.js', 'varnoke.js', 'varnoke.wasm'];
  check(sameList(filesUnder(siteDir), want), 'the site folder holds ' + filesUnder(siteDir).join(', '));
}

// The manifest (name, short name, standalone display, colours, icons), each icon the
// icon sprite scaled by whole pixels, and no installability error from the browser.
async function manifest(browser, url) {
  steps.current = 'the web app manifest';
  const page = await openEditor(browser, url);
  const text = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).text());
  const m = JSON.parse(text);
  check(m.name === 'Varnoke' && m.short_name === 'Varnoke' && m.display === 'standalone' && m.start_url === './',
        'the manifest reads ' + text);
  check(/^#[0-9a-f]{6}$/i.test(m.background_color) && /^#[0-9a-f]{6}$/i.test(m.theme_color), 'colours ' + text);
  check(sameList(m.icons.map((i) => i.sizes), ['32x32', '64x64', '128x128', '256x256']), 'icons ' + text);

  steps.current = 'the icons are the icon sprite';
  const icon = expected.icon;
  const want = Buffer.from(icon.rgb, 'base64');
  for (const entry of m.icons) {
    const side = Number(entry.sizes.split('x')[0]);
    const seen = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      return [canvas.width, canvas.height, ...Array.from(data)];
    }, entry.src);
    check(seen[0] === side && seen[1] === side, `${entry.src} is ${seen[0]} x ${seen[1]}`);
    const scale = side / icon.width;
    let wrong = 0;
    for (let y = 0; y < side; y++) {
      for (let x = 0; x < side; x++) {
        const at = 2 + 4 * (y * side + x), from = 3 * (Math.floor(y / scale) * icon.width + Math.floor(x / scale));
        if (seen[at] !== want[from] || seen[at + 1] !== want[from + 1] || seen[at + 2] !== want[from + 2]) wrong++;
      }
    }
    check(wrong === 0, `${wrong} pixels of ${entry.src} are not the icon sprite's`);
  }

  steps.current = 'the page is installable';
  await waitFor(page, 'the service worker', () => navigator.serviceWorker.controller !== null, 10000);
  const cdp = await page.createCDPSession();
  const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
  check(errors.length === 0, 'the browser finds the page not installable: ' + JSON.stringify(errors));
  await page.close();
}

// Beside the picture: the README's key table, row for row, and the licence line.
async function besideThePicture(browser, url) {
  steps.current = 'the key table and the licence';
  const readme = fs.readFileSync(path.join(__dirname, '..', '..', 'README.md'), 'utf8').split('\n');
  const top = readme.indexOf('| Key | Action |');
  const rows = [];
  for (let i = top + 2; readme[i].startsWith('|'); i++) rows.push(readme[i].split(' | ').map((c) => c.replace(/^\| |\s*\|$/g, '')));
  check(rows.some((r) => r[0] === 'Ctrl+Z, Ctrl+Y' && r[1] === 'undo, redo the last change of the grid'),
        'the README has no row for Ctrl+Z and Ctrl+Y');
  const page = await openEditor(browser, url);
  const shown = await page.$$eval('#keys tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  check(sameList(shown, rows), 'the page\'s key table is ' + JSON.stringify(shown));
  const licence = await page.$eval('#licence', (p) => p.textContent);
  check(licence.includes('Copyright (c) 2026 The Varnoke developers') && licence.includes('MIT'), 'licence: ' + licence);
  await page.close();
}

// The delete control asks first; declined, the file stays; confirmed, it goes from
// the storage and from the list of every open tab, and F3 no longer finds it.
async function deleteFile(browser, url) {
  steps.current = 'a stored file deleted';
  const context = await browser.createBrowserContext();
  const a = await openEditor(context, url);
  await dropFiles(a, [{ name: 'gone.spr', bytes: upload }, { name: 'stays.spr', bytes: upload }]);
  await waitForListed(a, 'STAYS.SPR');
  const b = await openEditor(context, url);
  await waitForListed(b, 'GONE.SPR');
  await a.bringToFront();
  const questions = [];
  for (const answer of ['dismiss', 'accept']) {
    a.once('dialog', (dialog) => { questions.push(dialog.message()); dialog[answer](); });
    await a.$$eval('#file-list li', (items) => items.find((li) => li.querySelector('a').textContent === 'GONE.SPR')
      .querySelector('button').click());
    await sleep(300);
  }
  check(sameList(questions, ['Delete GONE.SPR from the page\'s storage?', 'Delete GONE.SPR from the page\'s storage?']),
        'the page asked ' + JSON.stringify(questions));
  for (const page of [a, b]) await waitForListed(page, 'GONE.SPR', false);
  check(sameList(await fileNames(b), ['STAYS.SPR']), 'the other tab lists ' + await fileNames(b));
  await b.bringToFront();
  await press(b, 'F3');
  await b.keyboard.type('gone');
  await press(b, 'Enter');
  await expectPicture(b, 'not-found');
  await context.close();
}

// Leaving (here: reloading) asks while the grid holds changes since the last save
// or load, and only then. The answer is "leave": the question is what is looked for.
async function questionBeforeLeaving(browser, url) {
  steps.current = 'the question before leaving';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  let asked = 0;
  page.on('dialog', (dialog) => { if (dialog.type() === 'beforeunload') asked++; dialog.accept(); });
  const leave = async (what, ask) => {
    // The page learns of the grid when the edit loop next waits for a key.
    await waitFor(page, 'the grid ' + (ask ? 'unsaved' : 'saved'), (want) => window.varnokeStats.unsaved === want,
                  5000, ask).catch(() => {});
    const before = asked;
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
    await focusPicture(page);
    check(asked - before === (ask ? 1 : 0), `leaving ${what} ${ask ? 'did not ask' : 'asked'}`);
  };
  const load = async () => {
    await press(page, 'F3');
    await page.keyboard.type('done');
    await press(page, 'Enter');
    await expectPicture(page, 'filled');
  };
  await press(page, 'ArrowRight', 'F1');
  await leave('after keys that changed no cell', false);
  await press(page, 'Space');
  await leave('after a cell was plotted', true);
  await press(page, 'F6');
  await saveGrid(page, 'done', 'DONE.SPR');
  await leave('after the drawing was saved with F6', false);
  await load();
  await press(page, 'F5');
  await expectPicture(page, 'first');
  await leave('after F5 cleared the grid that was loaded', true);
  await load();
  await leave('after a load', false);
  await context.close();
}

// A tab closed over a drawing that no file holds: the next visit starts as always,
// offering "Restore the drawing of ..." beside the picture; ignored, the offer stays
// for the visit after; taken, the drawing is on the grid (and unsaved), as one undo
// step; once saved, nothing is offered.
async function restoreDrawing(browser, url) {
  steps.current = 'a drawing restored after its tab was closed';
  const context = await browser.createBrowserContext();
  const first = await openEditor(context, url);
  await press(first, 'Space', 'ArrowRight', 'ArrowRight', 'ArrowRight');
  await pressHeld(first, 'ControlLeft', 'ArrowRight');
  await press(first, 'Space');
  await sleep(1500);  // kept at most once a second
  await waitFor(first, 'the drawing kept', () => window.varnokeStats.drawingsKept > 0);
  await first.close();

  const offer = (page) => page.$eval('#restore-offer', (p) => (p.hidden ? null : [...p.querySelectorAll('li')]
    .map((li) => li.textContent.trim()).join('; ')));
  for (const visit of ['ignored', 'taken']) {
    const page = await openEditor(context, url);
    await expectPicture(page, 'first');
    await waitFor(page, 'the offer', () => !document.getElementById('restore-offer').hidden);
    check(/^Restore the drawing of [^;]+ Discard$/.test(await offer(page)), `the ${visit} visit offers ${await offer(page)}`);
    if (visit === 'ignored') {
      await sleep(300);
      await expectPicture(page, 'first', 0);
      await page.close();
      continue;
    }
    await page.click('#kept-drawings .restore');
    await expectPicture(page, 'restored');
    check(await offer(page) === null, 'the offer stays after it was taken');
    let asked = false;
    page.on('dialog', (dialog) => { asked = asked || dialog.type() === 'beforeunload'; dialog.accept(); });
    await waitFor(page, 'the restored grid unsaved', () => window.varnokeStats.unsaved);
    await page.reload({ waitUntil: 'load' });
    check(asked, 'leaving a restored drawing did not ask');
    await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
    await waitFor(page, 'the offer', () => !document.getElementById('restore-offer').hidden);
    await page.click('#kept-drawings .restore');
    await expectPicture(page, 'restored');
    // The restore is one undo step: Ctrl+Z takes the whole drawing back, Ctrl+Y
    // brings it again.
    await undoThenRedo(page, 'first', 'restored');
    await saveGrid(page, 'restored', 'RESTORED.SPR');
    await waitFor(page, 'the drawing dropped', () => !window.varnokeStats.keepPending);
    await page.close();
  }
  const last = await openEditor(context, url);
  await waitFor(last, 'the offer made', () => window.varnokeStats.offerMade);
  check(await offer(last) === null, 'a drawing kept after its save is offered');
  await context.close();
}

// A program that cannot be loaded leaves the page's message in place of the
// picture: varnoke.wasm missing, varnoke.wasm not a program, varnoke.js missing.
async function failedLoad(browser) {
  for (const [what, spoil] of [
    ['varnoke.wasm missing', (copy) => fs.rmSync(path.join(copy, 'varnoke.wasm'))],
    ['varnoke.wasm broken', (copy) => fs.writeFileSync(path.join(copy, 'varnoke.wasm'), 'not a program')],
    ['varnoke.js missing', (copy) => fs.rmSync(path.join(copy, 'varnoke.js'))],
  ]) {
    steps.current = 'the page with ' + what;
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'varnoke-site-'));
    fs.cpSync(siteDir, copy, { recursive: true });
    spoil(copy);
    const server = await serve(copy);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(server.url, { waitUntil: 'load' });
      await waitFor(page, 'the message that the editor could not be loaded', () => {
        const message = document.getElementById('load-failed');
        return !message.hidden && message.getBoundingClientRect().height > 0;
      });
      const shown = await page.evaluate(() => ({
        canvas: !document.getElementById('screen').hidden,
        text: document.getElementById('load-failed').innerText,
      }));
      check(!shown.canvas, 'the canvas is still shown beside the message');
      check(shown.text.startsWith('The editor stopped: it could not be loaded, or it met a fault.'),
            'the page says ' + JSON.stringify(shown.text));
    } finally {
      await context.close();
      server.stop();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  }
}

runTests('app tests', siteDir,
         { siteFolder, manifest, besideThePicture, deleteFile, questionBeforeLeaving, restoreDrawing, failedLoad });
