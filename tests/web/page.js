// What the web tests do with the page: the expected pictures and files (expected.py),
// the canvas compared with them, keys, the file list, files dropped on the page, and
// the page's storage read as a whole, whatever databases and stores it holds.
'use strict';

const { execFileSync } = require('child_process');
const path = require('path');
const { serve, launch, sleep, countTimers, waitFor } = require('./browser');

const expected = JSON.parse(execFileSync('python3', [path.join(__dirname, 'expected.py')],
                                         { maxBuffer: 64 << 20 }).toString());
const width = 320, height = 200;

// The steps of a test, for its failure messages: `check` throws naming the step.
const steps = { current: '' };
function fail(message) { throw new Error(steps.current + ': ' + message); }
function check(condition, message) { if (!condition) fail(message); }

// The canvas as RGB, base64.
function canvasRgb(page) {
  return page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 4) binary += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(binary);
  });
}

// Pixels of the canvas that differ from the expected picture, where it cares.
function differences(seenBase64, name) {
  const picture = expected.pictures[name];
  const want = Buffer.from(picture.rgb, 'base64');
  const care = Buffer.from(picture.care, 'base64');
  const seen = Buffer.from(seenBase64, 'base64');
  const out = [];
  for (let i = 0; i < width * height; i++) {
    if (!care[i]) continue;
    const a = want.subarray(3 * i, 3 * i + 3), b = seen.subarray(3 * i, 3 * i + 3);
    if (!a.equals(b)) out.push(`(${i % width}, ${Math.floor(i / width)}) expected ${[...a]} seen ${[...b]}`);
  }
  return out;
}

// Waits until the canvas shows the picture `name`, every pixel it cares for.
async function expectPicture(page, name, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const diff = differences(await canvasRgb(page), name);
    if (diff.length === 0) return;
    if (Date.now() > end)
      fail(`the canvas is not picture "${name}": ${diff.length} pixels differ, first ${diff.slice(0, 5).join('; ')}`);
    await sleep(30);
  }
}

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// Until the program has carried out every key and event given it and waits for the next.
function keysTaken(page) {
  return waitFor(page, 'the keys carried out', () => window.varnokeStats.waiting, 5000);
}

// `keys` pressed in turn while the key `held` (a modifier) stays down.
async function pressHeld(page, held, ...keys) {
  await page.keyboard.down(held);
  await press(page, ...keys);
  await page.keyboard.up(held);
}

// Ctrl+Z, waited for until the canvas shows the picture `undone`, then Ctrl+Y, until
// it shows `redone`; Ctrl stays down between the two.
async function undoThenRedo(page, undone, redone) {
  await page.keyboard.down('ControlLeft');
  await press(page, 'KeyZ');
  await expectPicture(page, undone);
  await press(page, 'KeyY');
  await page.keyboard.up('ControlLeft');
  await expectPicture(page, redone);
}

// A click on the picture that gives it the keyboard's focus and draws nothing: on
// the side panel, which the pointer leaves alone (a click on the grid plots).
async function focusPicture(page) {
  const scale = await page.$eval('#screen', (c) => c.getBoundingClientRect().width / 320);
  await page.click('#screen', { offset: { x: 260 * scale, y: 120 * scale } });
}

// The editor in a new tab of `browser` (a browser or a browser context), once its
// first frame stands; what the page reports as errors is collected in page.errors.
async function openEditor(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') page.errors.push(message.text()); });
  await page.setViewport({ width: 1280, height: 800 });
  await countTimers(page);
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
  await focusPicture(page);
  return page;
}

// F2 Return F6 and the name: the whole grid saved as an SPR file, waited for until
// the file is listed.
async function saveGrid(page, typed, stored) {
  await press(page, 'F2', 'Enter', 'F6');
  await page.keyboard.type(typed);
  await press(page, 'Enter');
  if (stored !== undefined) await waitForListed(page, stored);
}

async function fileNames(page) {
  return page.$$eval('#file-list a', (links) => links.map((a) => a.textContent));
}

function waitForListed(page, name, listed = true) {
  return waitFor(page, `${name} ${listed ? '' : 'not '}in the file list`,
                 (n, want) => [...document.querySelectorAll('#file-list a')].some((a) => a.textContent === n) === want,
                 10000, name, listed);
}

// Files dropped on the page, made in the page (names no file system would give):
// each {name, bytes} with bytes as an array of numbers.
function dropFiles(page, files) {
  return page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const f of list) transfer.items.add(new File([new Uint8Array(f.bytes)], f.name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
}

// Every record of every IndexedDB database of the page's origin, as [database,
// store, key, bytes] (bytes: a record's bytes, or the `contents` of one that holds
// them; null for anything else).
function storedRecords(page) {
  return page.evaluate(async () => {
    const out = [];
    for (const info of await indexedDB.databases()) {
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open(info.name);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      for (const store of db.objectStoreNames) {
        const [keys, values] = await new Promise((resolve, reject) => {
          const s = db.transaction(store, 'readonly').objectStore(store);
          const k = s.getAllKeys(), v = s.getAll();
          v.onsuccess = () => resolve([k.result, v.result]);
          v.onerror = () => reject(v.error);
        });
        keys.forEach((key, i) => {
          const value = values[i];
          const bytes = value instanceof Uint8Array ? value : value && value.contents instanceof Uint8Array ? value.contents : null;
          out.push([info.name, store, String(key), bytes && Array.from(bytes)]);
        });
      }
      db.close();
    }
    return out;
  });
}

// The bytes of the stored file `name` (the record whose key ends in it), or null.
async function storedFile(page, name) {
  const found = (await storedRecords(page)).filter((r) => r[3] !== null && (r[2] === name || r[2].endsWith('/' + name)));
  return found.length === 0 ? null : Buffer.from(found[0][3]);
}

// Whether the stored file `name` holds `bytes` within 5 s.
async function storedBecomes(page, name, bytes) {
  const end = Date.now() + 5000;
  for (;;) {
    const stored = await storedFile(page, name);
    if (stored !== null && stored.equals(bytes)) return true;
    if (Date.now() > end) return false;
    await sleep(50);
  }
}

// An SPR file of the whole grid, every cell `attribute`.
function wholeGrid(attribute) { return Buffer.from([32, 32, ...new Array(1024).fill(attribute)]); }

function sameList(seen, want) { return JSON.stringify(seen) === JSON.stringify(want); }

// The SPR file the tests upload, as the numbers of its bytes.
const uploadBytes = [...Buffer.from(expected.files.upload, 'base64')];

// Runs the tests of one file, each `test(browser, url)`, against the page in
// `siteDir` on one server and one browser; VARNOKE_WEB_TESTS (names, comma-separated)
// runs only those. A failure names its step and ends the process with status 1.
async function runTests(what, siteDir, tests) {
  const only = process.env.VARNOKE_WEB_TESTS ? process.env.VARNOKE_WEB_TESTS.split(',') : null;
  try {
    const server = await serve(siteDir);
    const { browser, close } = await launch();
    try {
      for (const [name, test] of Object.entries(tests)) {
        if (only === null || only.includes(name)) await test(browser, server.url);
      }
    } finally {
      await close();
      server.stop();
    }
    console.log(what + ' passed');
  } catch (error) {
    console.error('FAILED: ' + (error.message.startsWith(steps.current) ? '' : steps.current + ': ') + error.message);
    process.exit(1);
  }
}

module.exports = {
  sameList, uploadBytes, runTests,
  expected, steps, fail, check, canvasRgb, differences, expectPicture, press, keysTaken, pressHeld, undoThenRedo, openEditor,
  focusPicture, saveGrid, fileNames, waitForListed, dropFiles, storedRecords, storedFile, storedBecomes, wholeGrid,
};
