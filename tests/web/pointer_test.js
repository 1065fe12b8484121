// The pointer and the on-screen keys on the page: at 390 x 844 with touch (a phone)
// and at a desktop size with a mouse, taps, clicks and drags drawing on the canvas
// and a right click and a pen's eraser erasing, the wheel sliding the colour bar; the layout (the side column below the picture on the
// phone, beside it on the desktop, no horizontal overflow, the picture scaled in
// whole device pixels with sharp pixels); a sprite drawn with taps saved through the
// on-screen Save, Return and F6 keys and a name typed into the line field the page
// focuses, then listed after a reload with the bytes of the SPR format for its cells;
// each on-screen key giving the program what its key on the keyboard gives.
//
// Usage: node pointer_test.js SITE_DIR
'use strict';

const path = require('path');
const { waitFor } = require('./browser');
const { steps, fail, check, fileNames, waitForListed, storedBecomes, runTests } = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');

async function open(browser, url, viewport) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
  return page;
}

// The page point over the middle of picture pixel (x, y).
async function pagePoint(page, x, y) {
  const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width]; });
  const scale = box[2] / 320;
  return { x: box[0] + (x + 0.5) * scale, y: box[1] + (y + 0.5) * scale };
}
const cellMiddle = (cell) => 6 * cell + 3;

// The colour of a canvas pixel, and of attributes 0 and 2 as the colour bar shows
// them with the draw attribute 2 (swatch 18 holds 0, swatch 20 the draw attribute).
function pixel(page, x, y) {
  return page.evaluate((px, py) => [...document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data]
                                     .slice(0, 3).join(','), x, y);
}
async function attributeColours(page) { return { 0: await pixel(page, 185, 196), 2: await pixel(page, 205, 196) }; }

// Waits until each listed cell (x, y, attribute) shows its attribute (at its corner
// pixel, which the cursor marker never covers) and every other cell 0.
async function expectCells(page, cells, colours) {
  const want = new Map(cells.map(([x, y, a]) => [x + ',' + y, a]));
  const end = Date.now() + 5000;
  for (;;) {
    const grid = await page.evaluate(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 192, 192).data;
      const out = [];
      for (let y = 0; y < 32; y++) for (let x = 0; x < 32; x++) {
        const i = ((6 * y + 1) * 192 + 6 * x + 1) * 4;
        out.push([data[i], data[i + 1], data[i + 2]].join(','));
      }
      return out;
    });
    const wrong = [];
    for (let y = 0; y < 32; y++) for (let x = 0; x < 32; x++) {
      const a = want.get(x + ',' + y) || 0;
      if (grid[y * 32 + x] !== colours[a]) wrong.push(`(${x}, ${y}) is ${grid[y * 32 + x]}, not attribute ${a}`);
    }
    if (wrong.length === 0) return;
    if (Date.now() > end) fail(`${wrong.length} cells wrong: ${wrong.slice(0, 5).join('; ')}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}

async function checkLayout(page, narrow) {
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('screen'), side = document.getElementById('side');
    const c = canvas.getBoundingClientRect(), s = side.getBoundingClientRect();
    return { overflow: document.documentElement.scrollWidth - window.innerWidth, canvasRight: c.right, width: c.width,
             height: c.height, sideTop: s.top, canvasBottom: c.bottom, sideLeft: s.left, ratio: window.devicePixelRatio,
             rendering: getComputedStyle(canvas).imageRendering, touchAction: getComputedStyle(canvas).touchAction,
             innerWidth: window.innerWidth };
  });
  check(layout.overflow <= 0, `the page is ${layout.overflow} px wider than the screen`);
  check(layout.canvasRight <= layout.innerWidth, 'the picture runs off the screen: ' + JSON.stringify(layout));
  check(layout.width * 200 === layout.height * 320, 'the picture is not 320:200: ' + JSON.stringify(layout));
  check(Number.isInteger(Math.round(layout.width * layout.ratio * 1000) / 1000 / 320),
        'a picture pixel is not a whole number of device pixels: ' + JSON.stringify(layout));
  check(layout.rendering === 'pixelated' && layout.touchAction === 'none', 'the canvas style: ' + JSON.stringify(layout));
  if (narrow) check(layout.sideTop >= layout.canvasBottom, 'the side column is not below the picture');
  else check(layout.sideLeft >= layout.canvasRight, 'the side column is not beside the picture');
}

async function onScreenKey(page, code, tap) {
  const selector = `#screen-keys button[data-code="${code}"]`;
  if (tap) await page.tap(selector); else await page.click(selector);
}

// An SPR file of the whole grid with the cells listed (x, y, attribute) and 0
// elsewhere: width and height, then the cells column by column.
function sprBytes(cells) {
  const bytes = Buffer.alloc(2 + 32 * 32);
  bytes[0] = 32;
  bytes[1] = 32;
  for (const [x, y, a] of cells) bytes[2 + 32 * x + y] = a;
  return bytes;
}

async function phone(browser, url) {
  steps.current = 'the page at 390 x 844 with touch';
  const page = await open(browser, url, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await checkLayout(page, true);
  const colours = await attributeColours(page);

  steps.current = 'the on-screen Direction key tapped before any other key: its two tones heard';
  await onScreenKey(page, 'F7', true);
  await waitFor(page, 'the two tones', () => window.varnokeStats.tones.length >= 2);
  const tones = await page.evaluate(() => window.varnokeStats.tones.slice(-2));
  check(tones.every((t) => t.audible), 'the tones of a tapped key were not sent to WebAudio: ' + JSON.stringify(tones));
  await onScreenKey(page, 'F7', true);  // the direction back as it was

  steps.current = 'taps on two cells';
  for (const [x, y] of [[2, 3], [30, 1]]) {
    const at = await pagePoint(page, cellMiddle(x), cellMiddle(y));
    await page.touchscreen.tap(at.x, at.y);
  }
  const cells = [[2, 3, 2], [30, 1, 2]];
  await expectCells(page, cells, colours);

  steps.current = 'a finger drawing a row across the grid, its samples far apart';
  const from = await pagePoint(page, cellMiddle(4), cellMiddle(10)), to = await pagePoint(page, cellMiddle(27), cellMiddle(10));
  await page.touchscreen.touchStart(from.x, from.y);
  await page.touchscreen.touchMove(to.x, to.y);
  await page.touchscreen.touchEnd();
  for (let x = 4; x <= 27; x++) cells.push([x, 10, 2]);
  await expectCells(page, cells, colours);
  check(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0), 'the drag scrolled the page');

  steps.current = 'the on-screen Save, Return and F6 keys, then a name typed into the field the page focuses';
  await onScreenKey(page, 'F2', true);
  await onScreenKey(page, 'Enter', true);
  await onScreenKey(page, 'F6', true);
  await waitFor(page, 'the line field focused', () => document.activeElement === document.getElementById('line-field'));
  await page.keyboard.type('taps');
  await page.keyboard.press('Enter');
  await waitForListed(page, 'TAPS.SPR');
  check(await page.evaluate(() => document.getElementById('line-field').hidden), 'the line field stays after the name');
  const bytes = sprBytes(cells);
  check(await storedBecomes(page, 'TAPS.SPR', bytes), 'TAPS.SPR does not hold the cells drawn');

  steps.current = 'the drawing listed after a reload';
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
  await waitForListed(page, 'TAPS.SPR');
  check(await storedBecomes(page, 'TAPS.SPR', bytes), 'TAPS.SPR after the reload');
  const href = await page.$$eval('#file-list a', (links) => links.find((a) => a.textContent === 'TAPS.SPR').href);
  const listed = Buffer.from(await page.evaluate(async (h) => [...new Uint8Array(await (await fetch(h)).arrayBuffer())], href));
  check(listed.equals(bytes), 'the listed file\'s link gives other bytes');
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await page.close();
}

async function desktop(browser, url) {
  steps.current = 'the page at 1280 x 800 with a mouse';
  const page = await open(browser, url, { width: 1280, height: 800 });
  await checkLayout(page, false);
  const colours = await attributeColours(page);

  steps.current = 'a click and a drag down a column';
  let at = await pagePoint(page, cellMiddle(5), cellMiddle(5));
  await page.mouse.click(at.x, at.y);
  const from = await pagePoint(page, cellMiddle(9), cellMiddle(2)), to = await pagePoint(page, cellMiddle(9), cellMiddle(29));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y);
  await page.mouse.up();
  const cells = [[5, 5, 2]];
  for (let y = 2; y <= 29; y++) cells.push([9, y, 2]);
  await expectCells(page, cells, colours);

  steps.current = 'a right click erases, and shows no menu';
  at = await pagePoint(page, cellMiddle(9), cellMiddle(7));
  await page.mouse.click(at.x, at.y, { button: 'right' });
  await expectCells(page, cells.filter(([x, y]) => !(x === 9 && y === 7)), colours);

  steps.current = "a pen's eraser erases";
  const pen = await pagePoint(page, cellMiddle(9), cellMiddle(20));
  await page.evaluate((x, y) => {
    const canvas = document.getElementById('screen');
    const fields = { pointerId: 7, pointerType: 'pen', clientX: x, clientY: y, bubbles: true, cancelable: true };
    canvas.dispatchEvent(new PointerEvent('pointerdown', { ...fields, button: 5, buttons: 32 }));
    canvas.dispatchEvent(new PointerEvent('pointerup', { ...fields, button: 5, buttons: 0 }));
  }, pen.x, pen.y);
  const erased = cells.filter(([x, y]) => !(x === 9 && (y === 7 || y === 20)));
  await expectCells(page, erased, colours);

  steps.current = 'the wheel turned away slides the colour bar as Ctrl+Right';
  const next = await pixel(page, 215, 196);  // swatch 21: the draw attribute + 1
  await page.mouse.move(at.x, at.y);
  await page.mouse.wheel({ deltaY: -100 });
  await waitFor(page, 'the bar slid', (want) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(205, 196, 1, 1).data;
    return [d[0], d[1], d[2]].join(',') === want;
  }, 5000, next);

  steps.current = 'the on-screen Undo takes the erasing back, one step at a time';
  await onScreenKey(page, 'KeyZ', false);
  await expectCells(page, cells.filter(([x, y]) => !(x === 9 && y === 7)), colours);
  await onScreenKey(page, 'KeyZ', false);
  await expectCells(page, cells, colours);
  check((await fileNames(page)).length >= 0 && page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await page.close();
}

// Each on-screen key, tapped, gives the program exactly the events of its key on the
// keyboard (Ctrl held for Undo and Redo). Taken in an order that keeps the program
// reading keys from the picture: the edit loop's keys first, then Esc twice (the
// quit question and the key that goes on), F2 twice (the save dialog), F3 twice (the
// load prompt, whose field then has the focus).
const onScreenKeys = [
  ['Fill area (f)', 'KeyF', 'f'], ['Replace colour (c)', 'KeyC', 'c'], ['Mirror (h)', 'KeyH', 'h'],
  ['Flip (v)', 'KeyV', 'v'], ['Rotate right (r)', 'KeyR', 'r'], ['Rotate left (l)', 'KeyL', 'l'],
  ['Shift up (w)', 'KeyW', 'w'], ['Shift left (a)', 'KeyA', 'a'], ['Shift down (s)', 'KeyS', 's'],
  ['Shift right (d)', 'KeyD', 'd'], ['Undo', 'KeyZ', 'z', true], ['Redo', 'KeyY', 'y', true],
  ['\u2190', 'ArrowLeft', 'ArrowLeft'], ['\u2191', 'ArrowUp', 'ArrowUp'], ['\u2193', 'ArrowDown', 'ArrowDown'],
  ['\u2192', 'ArrowRight', 'ArrowRight'], ['Tab', 'Tab', 'Tab'], ['Clear (F5)', 'F5', 'F5'],
  ['Fill (F6)', 'F6', 'F6'], ['Direction (F7)', 'F7', 'F7'], ['Help (F1)', 'F1', 'F1'], ['Return', 'Enter', 'Enter'],
  ['Esc', 'Escape', 'Escape'], ['Save (F2)', 'F2', 'F2'], ['Load (F3)', 'F3', 'F3'],
];

async function keys(browser, url) {
  steps.current = 'the on-screen keys at 390 x 844 with touch';
  const page = await open(browser, url, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const labels = await page.$$eval('#screen-keys button', (buttons) => buttons.map((b) => b.textContent));
  check(JSON.stringify([...labels].sort()) === JSON.stringify(onScreenKeys.map(([label]) => label).sort()),
        'the buttons are ' + labels.join(', '));
  // The key events the program takes (kind, key, printed, typed, repeat, locks); a
  // change of focus, which names no key, left out.
  await page.evaluate(() => {
    window.taken = [];
    const varnoke = Module.varnoke, next = varnoke.nextEvent;
    varnoke.nextEvent = (fields) => {
      const kind = next(fields), event = [...HEAP32.subarray(fields >> 2, (fields >> 2) + 6)];
      if (kind !== 0 && event[1] !== 0) window.taken.push(event.join(' '));
      return kind;
    };
  });
  await page.focus('#screen');
  const taken = async (what) => {
    await waitFor(page, what, () => window.taken.length > 0 && window.varnokeStats.firstFrameMs > 0);
    await new Promise((r) => setTimeout(r, 100));
    return page.evaluate(() => window.taken.splice(0));
  };
  for (const [label, code, key, ctrl] of onScreenKeys) {
    steps.current = `the on-screen key ${label}`;
    if (ctrl) await page.keyboard.down('Control');
    await page.keyboard.press(key);
    if (ctrl) await page.keyboard.up('Control');
    const typed = await taken(`the program takes ${key}`);
    await page.tap(`#screen-keys button[data-code="${code}"]`);
    const tapped = await taken(`the program takes the button ${label}`);
    check(JSON.stringify(tapped) === JSON.stringify(typed), `tapped ${JSON.stringify(tapped)}, typed ${JSON.stringify(typed)}`);
  }
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await page.close();
}

runTests('pointer tests', siteDir, { phone, desktop, keys });
