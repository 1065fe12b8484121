// The page's storage in a real browser: tabs of one browser that save and upload
// different files and the same one, F3 finding what another tab saved a moment ago,
// saves refused by a full quota and by a failing storage, tabs closed within
// milliseconds of a save's Return, a dropped batch of awkward names, and an upload
// over a stored name.
//
// Usage: node storage_test.js SITE_DIR
'use strict';

const path = require('path');
const { sleep, waitFor } = require('./browser');
const {
  steps, check, canvasRgb, differences, expectPicture, press, pressHeld, openEditor, focusPicture, saveGrid, fileNames, waitForListed,
  dropFiles, storedRecords, storedFile, storedBecomes, wholeGrid,
  sameList, uploadBytes, runTests,
} = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const upload = uploadBytes;

// Two tabs of one browser each save, then each upload, a file of their own; every
// tab lists both at once and after a reload, as does a new one. F3 in one tab loads
// what the other saved a moment ago. The same name saved in both: the later wins.
async function tabs(browser, url) {
  steps.current = 'two tabs save different files';
  const a = await openEditor(browser, url), b = await openEditor(browser, url);
  await a.bringToFront();
  await press(a, 'F6');
  await expectPicture(a, 'filled');
  await saveGrid(a, 'tabone', 'TABONE.SPR');
  await b.bringToFront();
  await saveGrid(b, 'tabtwo', 'TABTWO.SPR');
  await waitForListed(a, 'TABTWO.SPR');
  await waitForListed(b, 'TABONE.SPR');

  steps.current = 'two tabs upload different files';
  await dropFiles(a, [{ name: 'upone.spr', bytes: upload }]);
  await dropFiles(b, [{ name: 'uptwo.spr', bytes: upload }]);
  const all = ['TABONE.SPR', 'TABTWO.SPR', 'UPONE.SPR', 'UPTWO.SPR'];
  for (const page of [a, b]) for (const name of all) await waitForListed(page, name);

  steps.current = 'both tabs reloaded, and a third';
  await Promise.all([a.reload({ waitUntil: 'load' }), b.reload({ waitUntil: 'load' })]);
  const c = await openEditor(browser, url);
  for (const page of [a, b, c]) {
    await waitForListed(page, 'UPTWO.SPR');
    check(sameList(await fileNames(page), all), 'a tab lists ' + await fileNames(page));
  }
  check(sameList(await storedRecords(c).then((r) => r.filter((x) => /=/.test(x[2]))), []), 'a temporary was stored');

  steps.current = 'F3 finds a file that another tab saved after this one started';
  const d = await openEditor(browser, url);
  await a.bringToFront();
  await press(a, 'F6');
  await saveGrid(a, 'fresh', 'FRESH.SPR');
  await d.bringToFront();
  await press(d, 'F3');
  await d.keyboard.type('fresh');
  await press(d, 'Enter');
  await expectPicture(d, 'filled');

  steps.current = 'the same name saved in two tabs: the later save wins, whole';
  await a.bringToFront();
  await saveGrid(a, 'same', 'SAME.SPR');
  await b.bringToFront();
  await pressHeld(b, 'ControlLeft', 'ArrowRight');
  await press(b, 'F6');
  await saveGrid(b, 'same');
  check(await storedBecomes(c, 'SAME.SPR', wholeGrid(3)), 'SAME.SPR is not the later save, the grid filled with 3');
  for (const page of [a, b, c, d]) {
    check(page.errors.length === 0, 'a page reported errors: ' + page.errors.join('; '));
    await page.close();
  }
}

// A save that the storage refuses: for the quota the program's 61 "Disk full", for
// anything else 57 "Device I/O error", on the error panel (the refusals injected:
// the browser sets no quota low enough for a test). Return goes back to the
// edit screen, which answers keys; the stored file is the earlier one. Without the
// fault the same save then goes through; refused again, Esc ends the program and
// "Start again" reloads the page.
async function refusedSaves(browser, url) {
  // Every read-write transaction aborted as the browser aborts one that it cannot
  // commit: with QuotaExceededError for a full quota, with none for a failing disk.
  const refuse = (page, errorName) => page.evaluate((name) => {
    window.originalTransaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, options) {
      const transaction = window.originalTransaction.call(this, stores, mode, options);
      if (mode === 'readwrite') {
        if (name !== null) Object.defineProperty(transaction, 'error', { value: new DOMException('refused', name) });
        queueMicrotask(() => transaction.abort());
      }
      return transaction;
    };
  }, errorName);
  const allow = (page) => page.evaluate(() => { IDBDatabase.prototype.transaction = window.originalTransaction; });
  const cases = [
    { what: 'a full quota', code: 61, errorName: 'QuotaExceededError' },
    { what: 'a failing storage', code: 57, errorName: null },
  ];
  for (const c of cases) {
    steps.current = `a save refused by ${c.what}`;
    const context = await browser.createBrowserContext();
    const page = await openEditor(context, url);
    await saveGrid(page, 'kept', 'KEPT.SPR');
    await press(page, 'F6');
    await expectPicture(page, 'filled');
    await refuse(page, c.errorName);
    await saveGrid(page, 'kept');
    await expectPicture(page, 'refused-' + c.code);
    check((await storedFile(page, 'KEPT.SPR')).equals(wholeGrid(0)), 'the stored KEPT.SPR changed');
    await press(page, 'Enter');
    await expectPicture(page, 'filled');
    // The editor answers keys: F5 clears the grid, F6 fills it again.
    await press(page, 'F5');
    await expectPicture(page, 'first');
    await press(page, 'F6');
    await expectPicture(page, 'filled');
    await allow(page);
    await saveGrid(page, 'kept');
    await expectPicture(page, 'filled');
    check(await storedBecomes(page, 'KEPT.SPR', wholeGrid(2)), 'the save after the fault did not store KEPT.SPR');
    // Esc on the error panel ends the program; "Start again" reloads the page.
    await refuse(page, c.errorName);
    await saveGrid(page, 'kept');
    await expectPicture(page, 'refused-' + c.code);
    await press(page, 'Escape');
    await waitFor(page, 'the program\'s end', () => window.varnokeStats.ended);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 10000 }), page.click('#restart')]);
    await waitFor(page, 'the first frame after starting again', () => window.varnokeStats.firstFrameMs > 0);
    check((await storedFile(page, 'KEPT.SPR')).equals(wholeGrid(2)), 'KEPT.SPR changed after the program ended');
    check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
    await context.close();
  }
}

// From now on the page's writes of files commit, but their complete events are held
// back (window.heldCompletions) until releaseCommits.
function holdCommits(page) {
  return page.evaluate(() => {
    window.heldCompletions = [];
    const original = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, options) {
      const transaction = original.call(this, stores, mode, options);
      if (mode === 'readwrite' && [].concat(stores).includes('files')) {
        Object.defineProperty(transaction, 'oncomplete', { set(handler) { window.heldCompletions.push(handler); } });
      }
      return transaction;
    };
  });
}
function releaseCommits(page) {
  return page.evaluate(() => { for (const handler of window.heldCompletions) handler(); });
}

// A save goes on (the dialog ends, help page 1 shows) only once its transaction has
// completed: the complete event held back, the dialog stays.
async function saveWaitsForCommit(browser, url) {
  steps.current = 'a save waits for its transaction to complete';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  await press(page, 'F6');
  await expectPicture(page, 'filled');
  await holdCommits(page);
  await saveGrid(page, 'held');
  await sleep(500);
  check(differences(await canvasRgb(page), 'filled').length > 0, 'the dialog ended before its transaction completed');
  await releaseCommits(page);
  await expectPicture(page, 'filled');
  await context.close();
}

// Keys pressed while a save's commit is held back wait in the page's queue: left
// Shift down, 150 Rights and Shift up (302 events) leave Shift released, so that
// the Rights after it plot nothing and the grid stays as saved. Ctrl+Right twice at
// the end shows, on the colour bar, that every key before it was taken.
async function heldKeysAcrossACommit(browser, url) {
  steps.current = 'Shift released while a save\'s commit is held back';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  await holdCommits(page);
  await saveGrid(page, 'held');
  await waitFor(page, 'the save\'s commit held back', () => window.heldCompletions.length > 0);
  await pressHeld(page, 'ShiftLeft', ...new Array(150).fill('ArrowRight'));
  await releaseCommits(page);
  await press(page, 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight');
  await pressHeld(page, 'ControlLeft', 'ArrowRight', 'ArrowRight');
  const barDifferences = async () => differences(await canvasRgb(page), 'ctrl')
    .filter((d) => Number(/^\(\d+, (\d+)\)/.exec(d)[1]) >= 193);
  const end = Date.now() + 10000;
  while ((await barDifferences()).length > 0) {
    check(Date.now() < end, 'the colour bar never showed Ctrl+Right twice');
    await sleep(30);
  }
  check(!await page.evaluate(() => window.varnokeStats.unsaved),
        'Shift stayed held: the Rights after it plotted cells');
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await context.close();
}

// Tabs closed 0, 1, 2 and 5 ms after the name's Return, each over the version the
// tab before saved: the storage then holds the earlier file or the new one, whole,
// and nothing else (no temporary, no other name).
async function closedAfterReturn(browser, url) {
  steps.current = 'tabs closed right after a save';
  const context = await browser.createBrowserContext();
  const first = await openEditor(context, url);
  await press(first, 'F6');
  await saveGrid(first, 'close', 'CLOSE.SPR');
  await first.close();
  const observer = await context.newPage();
  await observer.goto(url + 'manifest.webmanifest');
  let stored = 2, kept = 0;
  const tries = 5;
  for (const delay of [0, 1, 2, 5]) {
    for (let i = 0; i < tries; i++) {
      const attribute = stored === 3 ? 4 : 3;  // differs from what is stored
      const page = await openEditor(context, url);
      await pressHeld(page, 'ControlLeft', ...new Array(attribute - 2).fill('ArrowRight'));
      await press(page, 'F6', 'F2', 'Enter', 'F6');
      await page.keyboard.type('close');
      await page.keyboard.press('Enter');
      if (delay > 0) await sleep(delay);
      await page.close();
      await sleep(50);  // for a commit that the closed tab had sent on its way
      const records = await storedRecords(observer);
      const files = records.filter((r) => r[3] !== null);
      check(files.length === 1 && /(^|\/)CLOSE\.SPR$/.test(files[0][2]),
            `closed ${delay} ms after Return, the storage holds ${files.map((r) => r[2]).join(', ')}`);
      const bytes = Buffer.from(files[0][3]);
      if (bytes.equals(wholeGrid(attribute))) {
        stored = attribute;
        kept++;
      } else {
        check(bytes.equals(wholeGrid(stored)), `closed ${delay} ms after Return, CLOSE.SPR is neither version whole`);
      }
    }
  }
  console.log(`  tabs closed right after Return: ${kept} of ${4 * tries} saves were kept, the rest left the earlier file`);
  await context.close();
}

// A dropped batch: each file stored or refused on its own, in order, the status line
// naming every refusal and why; é as the É a typed é finds at F3.
async function awkwardNames(browser, url) {
  steps.current = 'a dropped batch of awkward names';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  const batch = [
    ['pic.spr', 'Stored PIC.SPR.'],
    ['..', '".." is not a DOS 8.3 file name: not stored.'],
    ['.', '"." is not a DOS 8.3 file name: not stored.'],
    ['é.spr', 'Stored É.SPR.'],
    ['日本.spr', '"日本.spr" has the character 日, which code page 437 lacks: not stored.'],
    ['a\0b.spr', '"a\\u0000b.spr" has a NUL in its name: not stored.'],
    ['a.b.c', '"a.b.c" is not a DOS 8.3 file name: not stored.'],
  ];
  await dropFiles(page, batch.map(([name]) => ({ name, bytes: upload })));
  const want = batch.map(([, line]) => line).join('\n');
  const status = await waitFor(page, 'the batch stored', () => {
    const text = document.getElementById('status').textContent;
    return !text.startsWith('Storing file') && text;
  });
  check(status === want, `the status line reads\n${status}\nnot\n${want}`);
  await waitForListed(page, 'É.SPR');
  check(sameList(await fileNames(page), ['PIC.SPR', 'É.SPR']), 'the page lists ' + await fileNames(page));

  steps.current = 'É.SPR loaded with a typed é';
  await focusPicture(page);
  await press(page, 'F3');
  await page.evaluate(() => {
    const screen = document.getElementById('screen');
    for (const type of ['keydown', 'keyup']) {
      screen.dispatchEvent(new KeyboardEvent(type, { key: 'é', code: 'IntlBackslash', bubbles: true, cancelable: true }));
    }
  });
  await press(page, 'Enter');
  await expectPicture(page, 'fresh-placement');
  await press(page, 'Enter');
  await expectPicture(page, 'fresh-loaded');

  steps.current = 'an upload over a stored name asks first';
  const other = [9, 9, ...new Array(81).fill(7)];
  const answers = [];
  page.on('dialog', (dialog) => {
    answers.push(dialog.message());
    if (answers.length === 1) dialog.dismiss(); else dialog.accept();
  });
  for (const [answer, line, bytes] of [
    ['declined', '"pic.spr": PIC.SPR kept as it was: not stored.', upload],
    ['confirmed', 'Stored PIC.SPR.', other]]) {
    await page.$eval('#status', (p) => { p.textContent = ''; });
    await dropFiles(page, [{ name: 'pic.spr', bytes: other }]);
    const seen = await waitFor(page, 'the upload ' + answer, () => document.getElementById('status').textContent);
    check(seen === line, `an upload over PIC.SPR, ${answer}, gave "${seen}"`);
    check((await storedFile(page, 'PIC.SPR')).equals(Buffer.from(bytes)), `PIC.SPR after the upload ${answer}`);
  }
  check(sameList(answers, ['PIC.SPR is stored already. Replace it?', 'PIC.SPR is stored already. Replace it?']),
        'the page asked ' + JSON.stringify(answers));
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await context.close();
}

runTests('storage tests', siteDir,
         { tabs, refusedSaves, saveWaitsForCommit, heldKeysAcrossACommit, closedAfterReturn, awkwardNames });
