// The page's storage when something happens under it, in a real browser: the site's
// data cleared while the page runs; a delete asked about while another tab stores a
// new version; two tabs dropping the same new name at once; a drop of 1,000 files,
// timed against one; and a storage whose stamps are gone while its files are kept.
//
// Usage: node healing_test.js SITE_DIR
'use strict';

const path = require('path');
const { waitFor } = require('./browser');
const {
  focusPicture, steps, check, expectPicture, press, openEditor, saveGrid, fileNames, waitForListed, dropFiles, storedFile,
  storedBecomes, wholeGrid, sameList, uploadBytes, runTests,
} = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');

function statusLine(page) { return page.$eval('#status', (p) => p.textContent); }

// The status line once it names `want` (a line of it, or a test of the whole).
function statusBecomes(page, what, want) {
  return waitFor(page, what, (w) => {
    const text = document.getElementById('status').textContent;
    return (typeof w === 'string' ? text.split('\n').includes(w) : false) && text;
  }, 10000, want);
}

// The site's data cleared (as the browser's "Clear site data" does) while the page
// runs: the list shows that the files are gone; a save, an upload, F3 and the
// drawing kept for the next visit all work again.
async function storageCleared(browser, url) {
  steps.current = 'the site\'s data cleared while the page runs';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  await saveGrid(page, 'before', 'BEFORE.SPR');
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'all' });
  await waitForListed(page, 'BEFORE.SPR', false);

  steps.current = 'a save after the data was cleared';
  await focusPicture(page);
  await press(page, 'F6');
  await expectPicture(page, 'filled');
  await saveGrid(page, 'after', 'AFTER.SPR');
  await expectPicture(page, 'filled');
  check(await storedBecomes(page, 'AFTER.SPR', wholeGrid(2)), 'AFTER.SPR is not stored');

  steps.current = 'an upload and F3 after the data was cleared';
  await dropFiles(page, [{ name: 'up.spr', bytes: uploadBytes }]);
  await statusBecomes(page, 'the upload stored', 'Stored UP.SPR.');
  await focusPicture(page);
  await press(page, 'F5');
  await expectPicture(page, 'first');
  await press(page, 'F3');
  await page.keyboard.type('after');
  await press(page, 'Enter');
  await expectPicture(page, 'filled');

  steps.current = 'the drawing kept after the data was cleared';
  // Cleared once more, the connection the page holds is closed again, now with the
  // drawing to keep.
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
  await press(page, 'F5');  // the grid loaded from AFTER.SPR cleared: unsaved
  await waitFor(page, 'the grid unsaved', () => window.varnokeStats.unsaved, 5000);
  await waitFor(page, 'the drawing kept', () => !window.varnokeStats.keepPending, 5000);
  page.on('dialog', (dialog) => dialog.accept());
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
  await waitFor(page, 'the offer of the drawing', () => !document.getElementById('restore-offer').hidden, 5000);
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await context.close();
}

// A drawing kept, then the site's data cleared and the tab closed with no change
// after: the tab keeps its drawing anew in the storage opened again, and the next
// visit offers it.
async function keptDrawingOutlivesClear(browser, url) {
  steps.current = 'a kept drawing, the site\'s data cleared, the tab closed';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  const before = await page.evaluate(() => window.varnokeStats.drawingsKept);
  await press(page, 'F6');
  await waitFor(page, 'the drawing kept', (n) => window.varnokeStats.drawingsKept > n, 5000, before);
  const cleared = await page.evaluate(() => window.varnokeStats.drawingsKept);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'all' });
  await waitFor(page, 'the drawing kept anew', (n) => window.varnokeStats.drawingsKept > n, 5000, cleared);
  await page.close();
  const next = await openEditor(context, url);
  await waitFor(next, 'the offer of the drawing', () => !document.getElementById('restore-offer').hidden, 5000);
  await next.click('#kept-drawings .restore');
  await expectPicture(next, 'filled');
  check(next.errors.length === 0, 'the page reported errors: ' + next.errors.join('; '));
  await context.close();
}

// While tab A asks "Delete SAME.SPR?", tab B stores a new SAME.SPR: A's yes deletes
// nothing, and A's status line says why. Two tabs drop the same new name at once:
// one stores it, the other asks before it replaces it (declined here), so that
// neither file replaces the other unasked.
async function raceBetweenTabs(browser, url) {
  steps.current = 'a delete asked about while another tab stores the file anew';
  const context = await browser.createBrowserContext();
  const a = await openEditor(context, url), b = await openEditor(context, url);
  await a.bringToFront();
  await saveGrid(a, 'same', 'SAME.SPR');
  await waitForListed(b, 'SAME.SPR');
  const newer = [2, 2, 9, 9, 9, 9];
  a.once('dialog', async (dialog) => {
    await dropFiles(b, [{ name: 'same.spr', bytes: newer }]);
    await statusBecomes(b, 'B\'s store asked about', 'Stored SAME.SPR.').catch(() => {});
    await dialog.accept();
  });
  b.once('dialog', (dialog) => dialog.accept());  // B's "Replace it?"
  await a.$$eval('#file-list li', (items) => items.find((li) => li.querySelector('a').textContent === 'SAME.SPR')
    .querySelector('button').click());
  const said = await statusBecomes(a, 'A\'s answer', 'SAME.SPR was stored anew or deleted meanwhile: not deleted.');
  check(said !== false, 'tab A says ' + await statusLine(a));
  check((await storedFile(a, 'SAME.SPR') || Buffer.alloc(0)).equals(Buffer.from(newer)),
        'SAME.SPR is not the version tab B stored');

  steps.current = 'two tabs drop the same new name at once';
  for (let round = 0; round < 5; round++) {
    const name = `both${round}.spr`, stored = `BOTH${round}.SPR`;
    const questions = [];
    for (const [tab, page] of [['a', a], ['b', b]]) {
      page.once('dialog', (dialog) => { questions.push(tab + ': ' + dialog.message()); dialog.dismiss(); });
    }
    const bytes = { a: [1, 1, 10 + round], b: [1, 1, 20 + round] };
    await Promise.all([dropFiles(a, [{ name, bytes: bytes.a }]), dropFiles(b, [{ name, bytes: bytes.b }])]);
    const lines = [];
    for (const page of [a, b]) {
      lines.push(await waitFor(page, 'the drop answered', (n) => {
        const text = document.getElementById('status').textContent;
        return (text.includes(n) && text) || false;
      }, 10000, stored));
    }
    const storedBytes = await storedFile(a, stored);
    const winner = lines[0] === `Stored ${stored}.` ? 'a' : 'b';
    check(sameList(lines.slice().sort(), [`"${name}": ${stored} kept as it was: not stored.`, `Stored ${stored}.`].sort()),
          `round ${round}: the tabs say ${JSON.stringify(lines)}`);
    check(questions.length === 1 && questions[0].startsWith(winner === 'a' ? 'b: ' : 'a: '),
          `round ${round}: asked ${JSON.stringify(questions)}`);
    check(storedBytes !== null && storedBytes.equals(Buffer.from(bytes[winner])), `round ${round}: ${stored} is not the stored one's`);
    for (const page of [a, b]) page.removeAllListeners('dialog');
  }
  for (const page of [a, b]) check(page.errors.length === 0, 'a page reported errors: ' + page.errors.join('; '));
  await context.close();
}

// The time from a drop of `count` files to the status line naming the last, in the
// page's clock, and what the status line showed on the way.
function timedDrop(page, count, prefix) {
  return page.evaluate((n, p) => new Promise((resolve) => {
    const status = document.getElementById('status');
    const seen = [];
    const last = `Stored ${p}${n - 1}.SPR.`;
    const observer = new MutationObserver(() => {
      const text = status.textContent;
      if (seen.length < 2000) seen.push(text.split('\n')[0]);
      if (text.split('\n').at(-1) === last) {
        observer.disconnect();
        resolve({ ms: performance.now() - start, seen, lines: text.split('\n').length });
      }
    });
    observer.observe(status, { childList: true, characterData: true, subtree: true });
    const transfer = new DataTransfer();
    for (let i = 0; i < n; i++) transfer.items.add(new File([new Uint8Array([1, 1, i % 256])], `${p}${i}.spr`));
    const start = performance.now();
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }), count, prefix);
}

// 1,000 small files dropped at once store within 5 times one file's store times
// 1,000 (one file's time measured in the same run, the best of five), the status
// line counting as they go; every one is stored and listed.
async function largeDrop(browser, url) {
  steps.current = 'a drop of 1,000 files';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  const single = [];
  for (let i = 0; i < 5; i++) single.push((await timedDrop(page, 1, 'ONE' + i + 'X')).ms);
  const one = Math.min(...single);
  const count = 1000;
  const drop = await timedDrop(page, count, 'F');
  const ratio = drop.ms / (one * count);
  console.log(`  1,000 files dropped: ${(drop.ms / 1000).toFixed(1)} s, one file ${one.toFixed(1)} ms: ` +
              `${ratio.toFixed(2)} x one file's time per file`);
  check(drop.lines === count, `the status line names ${drop.lines} files`);
  check(ratio <= 5, `1,000 files took ${ratio.toFixed(2)} x 1,000 times one file's store`);
  const counting = drop.seen.filter((line) => /^Storing file \d+ of 1000\.\.\.$/.test(line));
  check(counting.some((line) => line !== 'Storing file 1 of 1000...' && line !== 'Storing file 1000 of 1000...'),
        'the status line did not count the files as they went: ' + drop.seen.slice(0, 3).join(' | '));
  await waitFor(page, 'every file listed', (n) => document.querySelectorAll('#file-list a').length === n, 20000, count + 5);
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await context.close();
}

// The page's database with one of its stores emptied by a hand from outside.
function emptyStore(page, store) {
  return page.evaluate((name) => new Promise((resolve, reject) => {
    const request = indexedDB.open('varnoke');
    request.onsuccess = () => {
      const transaction = request.result.transaction(name, 'readwrite');
      transaction.objectStore(name).clear();
      transaction.oncomplete = () => { request.result.close(); resolve(); };
      transaction.onabort = () => reject(transaction.error);
    };
    request.onerror = () => reject(request.error);
  }), store);
}

// What is stored is what the list shows and F3 finds: the files kept with their
// stamps gone are listed and loaded; the files gone with their stamps kept are
// neither.
async function oneTruthOfWhatIsStored(browser, url) {
  for (const c of [
    { emptied: 'stamps', listed: ['KEEP.SPR'], picture: 'filled' },
    { emptied: 'files', listed: [], picture: 'not-found' },
  ]) {
    steps.current = `the ${c.emptied} store emptied, the other kept`;
    const context = await browser.createBrowserContext();
    const first = await openEditor(context, url);
    await press(first, 'F6');
    await saveGrid(first, 'keep', 'KEEP.SPR');
    await emptyStore(first, c.emptied);
    await first.close();
    const page = await openEditor(context, url);
    // The list made (empty until then; "(no files)" or the files once made).
    await waitFor(page, 'the file list made', () => document.getElementById('file-list').textContent !== '');
    check(sameList(await fileNames(page), c.listed), 'the page lists ' + await fileNames(page));
    await focusPicture(page);
    await press(page, 'F3');
    await page.keyboard.type('keep');
    await press(page, 'Enter');
    await expectPicture(page, c.picture);
    if (c.picture === 'not-found') await press(page, 'Enter');
    check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
    await context.close();
  }
}

runTests('healing tests', siteDir, { storageCleared, keptDrawingOutlivesClear, raceBetweenTabs, largeDrop, oneTruthOfWhatIsStored });
