// The drawings the page keeps, in a real browser: a partial save or a small load
// beside another cell leaves the grid unsaved (asked about on leaving, offered on the
// next visit); every tab keeps a drawing of its own, each unsaved one offered once
// its tab is gone, newest first, dropped only when restored, discarded or saved
// whole; a drawing kept by another version of the page, of another size or form,
// is shown with why it cannot be restored.
//
// Usage: node drawing_test.js SITE_DIR
'use strict';

const path = require('path');
const { sleep, waitFor } = require('./browser');
const { focusPicture, steps, check, press, keysTaken, openEditor, saveGrid, dropFiles, storedFile, storedRecords, runTests } = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');

// The attribute a plot gives at start (the draw attribute the program starts with).
const startAttribute = 2;

// An SPR file of the whole grid holding `cells` ({x, y, value}), 0 elsewhere.
function gridFile(cells) {
  const bytes = Buffer.alloc(2 + 32 * 32);
  bytes[0] = 32;
  bytes[1] = 32;
  for (const c of cells) bytes[2 + 32 * c.x + c.y] = c.value;
  return bytes;
}

// The offer beside the picture: each kept drawing's line, or null when none is shown.
function offer(page) {
  return page.$eval('#restore-offer', (p) => (p.hidden ? null : [...p.querySelectorAll('li')].map((li) => li.textContent.trim())));
}

// The drawing kept (the page keeps it at most once a second).
async function drawingKept(page, before) {
  await waitFor(page, 'the drawing kept', (n) => window.varnokeStats.drawingsKept > n, 5000, before);
}
function keptCount(page) { return page.evaluate(() => window.varnokeStats.drawingsKept); }

// Every change of the drawing kept (or its drawing dropped once saved whole).
function keptAsItStands(page) {
  return waitFor(page, 'the drawing kept as it stands', () => !window.varnokeStats.keepPending, 5000);
}
// The offer of the drawings of tabs that are gone made (or found to have none).
function offerMade(page) { return waitFor(page, 'the offer made', () => window.varnokeStats.offerMade, 5000); }

// A plot at (x, y) from the cursor at (0, 0), back to (0, 0) after it.
async function plotAt(page, x, y) {
  await press(page, ...new Array(x).fill('ArrowRight'), ...new Array(y).fill('ArrowDown'), 'Space',
              ...new Array(x).fill('ArrowLeft'), ...new Array(y).fill('ArrowUp'));
}

// The grid as it stands, saved whole under `name` and read back from the storage.
async function gridAsSaved(page, typed, name) {
  await saveGrid(page, typed, name);
  return storedFile(page, name);
}

// A cell at (5, 5), then a save of the 1 × 32 column at the left or a load of a
// 1 × 1 sprite at the corner: leaving asks, and the next visit offers the drawing,
// which restored holds both.
async function partOfTheGridFiled(browser, url) {
  const dot = 7;
  for (const c of [
    { what: 'a 1 x 32 column saved', keys: ['F2', ...new Array(31).fill('ArrowLeft'), 'Enter', 'F6'], typed: 'column',
      cells: [{ x: 5, y: 5, value: startAttribute }] },
    { what: 'a 1 x 1 sprite loaded at the corner', keys: ['F3'], typed: 'dot', then: ['Enter'],
      cells: [{ x: 5, y: 5, value: startAttribute }, { x: 0, y: 0, value: dot }] },
  ]) {
    steps.current = `a cell, then ${c.what}`;
    const context = await browser.createBrowserContext();
    const page = await openEditor(context, url);
    await dropFiles(page, [{ name: 'dot.spr', bytes: [1, 1, dot] }]);
    await waitFor(page, 'DOT.SPR stored', () => document.getElementById('status').textContent === 'Stored DOT.SPR.');
    await focusPicture(page);
    await plotAt(page, 5, 5);
    await press(page, ...c.keys);
    await page.keyboard.type(c.typed);
    await press(page, 'Enter', ...(c.then || []));
    await keysTaken(page);
    await waitFor(page, 'the grid unsaved', () => window.varnokeStats.unsaved, 5000);
    await keptAsItStands(page);
    let asked = 0;
    page.on('dialog', (dialog) => { if (dialog.type() === 'beforeunload') asked++; dialog.accept(); });
    await page.reload({ waitUntil: 'load' });
    check(asked === 1, `leaving after ${c.what} did not ask`);
    await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
    await waitFor(page, 'the offer', () => !document.getElementById('restore-offer').hidden, 5000);
    await page.click('#kept-drawings .restore');
    await focusPicture(page);
    await sleep(300);
    const back = await gridAsSaved(page, 'back', 'BACK.SPR');
    check(back !== null && back.equals(gridFile(c.cells)), `the drawing restored after ${c.what} is not the grid left`);
    check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
    await context.close();
  }
}

// Tabs A and B each plot; A is closed; B, open all along, saves: the next visit
// offers A's drawing. B plots again and is closed: the visit after offers both,
// B's (the newer) first; A's restored is on the grid, B's discarded is gone, and
// while that visit is open a further one offers nothing of it.
async function aDrawingPerTab(browser, url) {
  steps.current = 'two tabs, one closed unsaved, the other saved';
  const context = await browser.createBrowserContext();
  const a = await openEditor(context, url), b = await openEditor(context, url);
  await a.bringToFront();
  let before = await keptCount(a);
  await plotAt(a, 1, 1);
  await drawingKept(a, before);
  await b.bringToFront();
  await focusPicture(b);
  before = await keptCount(b);
  await plotAt(b, 2, 2);
  await drawingKept(b, before);
  await a.close();
  await saveGrid(b, 'tabb', 'TABB.SPR');
  await keptAsItStands(b);
  const c = await openEditor(context, url);
  await waitFor(c, 'the offer', () => !document.getElementById('restore-offer').hidden, 5000);
  let offered = await offer(c);
  check(offered.length === 1 && /^Restore the drawing of .+ Discard$/.test(offered[0]), 'the next visit offers ' + offered);
  await c.close();

  steps.current = 'two tabs closed unsaved';
  await b.bringToFront();
  await focusPicture(b);
  await sleep(1100);
  before = await keptCount(b);
  await plotAt(b, 3, 3);
  await drawingKept(b, before);
  await b.close();
  const d = await openEditor(context, url);
  await waitFor(d, 'the offer', () => !document.getElementById('restore-offer').hidden, 5000);
  offered = await offer(d);
  check(offered.length === 2, 'the visit after two unsaved tabs offers ' + JSON.stringify(offered));
  const times = await d.$$eval('#kept-drawings .restore', (buttons) => buttons.map((b) => b.textContent));
  check(times[0] !== times[1], 'the two drawings have one time: ' + times);
  // Newest first: B's, then A's.
  await d.$$eval('#kept-drawings .discard', (buttons) => buttons[0].click());
  await d.click('#kept-drawings .restore');
  check(await offer(d) === null, 'the offer stays after both were taken: ' + await offer(d));
  await focusPicture(d);
  await sleep(300);
  const restored = await gridAsSaved(d, 'taba', 'TABA.SPR');
  check(restored !== null && restored.equals(gridFile([{ x: 1, y: 1, value: startAttribute }])),
        'the drawing restored is not tab A\'s');
  await keptAsItStands(d);
  const e = await openEditor(context, url);
  await offerMade(e);
  check(await offer(e) === null, 'a visit while the others are open offers ' + await offer(e));
  const kept = (await storedRecords(e)).filter((r) => r[1] === 'page' && r[2].startsWith('drawing'));
  check(kept.length === 0, 'drawings kept after one was restored and saved and one discarded: ' + kept.length);
  for (const page of [d, e]) check(page.errors.length === 0, 'a page reported errors: ' + page.errors.join('; '));
  await context.close();
}

// A drawing that another version of the page kept, of another grid size or in
// another form: shown with why it cannot be restored, never put on the grid;
// discarded, it is gone.
async function drawingOfAnotherForm(browser, url) {
  steps.current = 'a drawing kept by another version of the page';
  const context = await browser.createBrowserContext();
  const first = await openEditor(context, url);
  await first.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('varnoke');
    request.onsuccess = () => {
      const transaction = request.result.transaction('page', 'readwrite');
      const store = transaction.objectStore('page');
      // The one drawing of an earlier version, of a 48 x 48 grid; one of a later form.
      store.put({ cells: new Uint8Array(48 * 48).fill(5), unsaved: true }, 'drawing');
      store.put({ form: 2, width: 32, height: 32, cells: new Uint8Array(1024).fill(5), time: Date.now() }, 'drawing later');
      transaction.oncomplete = () => { request.result.close(); resolve(); };
      transaction.onabort = () => reject(transaction.error);
    };
    request.onerror = () => reject(request.error);
  }));
  await first.close();
  const page = await openEditor(context, url);
  await waitFor(page, 'the offer', () => !document.getElementById('restore-offer').hidden, 5000);
  const offered = await offer(page);
  check(offered.length === 2 && offered.every((line) => /cannot be restored here/.test(line)),
        'the drawings of another form are offered as ' + JSON.stringify(offered));
  check(offered.some((line) => line.includes('48 × 48')), 'the 48 x 48 drawing does not say its size');
  check((await page.$$('#kept-drawings .restore')).length === 0, 'a drawing of another form can be restored');
  for (let i = 0; i < 2; i++) await page.click('#kept-drawings .discard');
  check(await offer(page) === null, 'the offer stays after both were discarded');
  let kept = [];
  for (const end = Date.now() + 5000; Date.now() < end; await sleep(50)) {
    kept = (await storedRecords(page)).filter((r) => r[1] === 'page' && r[2].startsWith('drawing'));
    if (kept.length === 0) break;
  }
  check(kept.length === 0, 'discarded drawings are still kept: ' + kept.map((r) => r[2]));
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await context.close();
}

runTests('drawing tests', siteDir, { partOfTheGridFiled, aDrawingPerTab, drawingOfAnotherForm });
