// The page in a real browser: the first edit screen read back from the canvas and
// compared pixel by pixel with the end-to-end tests' screen model, a line drawn with
// left Shift held, a plot undone with Ctrl+Z and redone with Ctrl+Y, an idle page that
// fires nothing, a merge file saved with F2 and downloaded, an uploaded SPR file loaded
// and placed, Esc Return ending with the exit text, and a reload keeping the files;
// the lock keys' states on the keypad.
//
// Usage: node web_test.js SITE_DIR (the folder of the page: index.html, varnoke.js,
// varnoke.wasm and the rest).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep, stats, waitFor } = require('./browser');
const {
  expected, steps, fail, check, expectPicture, press, pressHeld, undoThenRedo, openEditor, focusPicture, fileNames, waitForListed,
  sameList, runTests,
} = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');

async function session(browser, url) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'varnoke-web-test-'));
  try {
    steps.current = 'the first edit screen';
    const page = await openEditor(browser, url);
    await expectPicture(page, 'first', 0);
    // Keys the page lets through to the browser (a listener after the canvas's own).
    await page.evaluate(() => {
      window.keysLetThrough = [];
      window.addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.keysLetThrough.push(e.code); });
    });
    check((await fileNames(page)).length === 0, 'a fresh page lists files: ' + await fileNames(page));
    const scale = await page.$eval('#screen', (c) => [c.clientWidth / 320, c.clientHeight / 200,
                                                       getComputedStyle(c).imageRendering]);
    check(scale[0] === scale[1] && Number.isInteger(scale[0]) && scale[0] >= 1 && scale[2] === 'pixelated',
          'the canvas is not scaled by a whole step with sharp pixels: ' + scale);

    steps.current = 'a line drawn with left Shift held';
    await focusPicture(page);
    await page.keyboard.down('ShiftLeft');
    await press(page, 'ArrowRight', 'ArrowRight', 'ArrowRight');
    await expectPicture(page, 'line-held');
    await page.keyboard.up('ShiftLeft');
    await expectPicture(page, 'line');

    steps.current = 'Ctrl+Right, Space';
    await pressHeld(page, 'ControlLeft', 'ArrowRight', 'ArrowRight');
    await expectPicture(page, 'ctrl');
    await press(page, 'Space');
    await expectPicture(page, 'space');

    steps.current = 'Ctrl+Z undoes the plot, Ctrl+Y redoes it';
    await undoThenRedo(page, 'ctrl', 'space');

    steps.current = 'Alt+Right, F7';
    await page.keyboard.down('AltLeft');
    await press(page, 'ArrowRight', 'ArrowRight', 'ArrowRight');
    await expectPicture(page, 'alt-held');
    await page.keyboard.up('AltLeft');
    await expectPicture(page, 'alt-released');
    await press(page, 'F7');
    await expectPicture(page, 'direction-up');
    const tones = (await stats(page)).tones.slice(-2);
    check(tones.length === 2 && tones.every((t, i) => t.frequency === expected.directionTones[i][0] &&
                                                      Math.abs(t.seconds - expected.directionTones[i][1]) < 1e-9),
          'F7 queued the tones ' + JSON.stringify(tones));
    check(tones.every((t) => t.audible), 'F7\'s tones were not sent to WebAudio after a key');
    const letThrough = await page.evaluate(() => window.keysLetThrough);
    check(letThrough.length === 0, 'keys reached the browser: ' + letThrough);

    steps.current = '10 s idle';
    await sleep(1000);
    const before = await stats(page);
    check(before.timers > 0, 'the timers the page asked for are not counted: ' + before.timers);
    await sleep(10000);
    const after = await stats(page);
    check(after.timers === before.timers && after.frames === before.frames && after.wakeUps === before.wakeUps &&
          after.draws === before.draws,
          `the idle page did something: timers ${before.timers} -> ${after.timers}, animation frames ` +
          `${before.frames} -> ${after.frames}, wake-ups ${before.wakeUps} -> ${after.wakeUps}, ` +
          `drawings ${before.draws} -> ${after.draws}`);

    steps.current = 'F2 saves a merge file';
    await press(page, 'F2');
    await expectPicture(page, 'save-1');
    await press(page, 'Enter');
    await expectPicture(page, 'save-2');
    await press(page, 'F5');
    await expectPicture(page, 'save-prompt');
    await page.keyboard.type('line.bas');
    await press(page, 'Enter');
    await expectPicture(page, 'saved');
    await waitForListed(page, 'LINE.BAS');

    steps.current = 'LINE.BAS downloaded';
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.$$eval('#file-list a', (links) => links.find((a) => a.textContent === 'LINE.BAS').click());
    const downloaded = path.join(downloads, 'LINE.BAS');
    for (let i = 0; i < 250 && !fs.existsSync(downloaded); i++) await sleep(20);
    check(fs.existsSync(downloaded), 'no LINE.BAS arrived in the downloads: ' + fs.readdirSync(downloads));
    const want = Buffer.from(expected.files['LINE.BAS'], 'base64');
    const got = fs.readFileSync(downloaded);
    if (!got.equals(want)) {
      let i = 0;
      while (i < Math.min(got.length, want.length) && got[i] === want[i]) i++;
      fail(`LINE.BAS differs from the Linux build's file: ${want.length} bytes expected, ${got.length} seen, ` +
           `first difference at byte ${i}`);
    }

    steps.current = 'uploaded files stored under their DOS names';
    const input = await page.$('#upload');
    for (const [name, stored] of expected.files.uploadNames) {
      const upload = path.join(scratch, name);
      fs.writeFileSync(upload, Buffer.from(expected.files.upload, 'base64'));
      await page.$eval('#status', (line) => { line.textContent = ''; });
      await input.uploadFile(upload);
      const status = await waitFor(page, 'the upload of ' + name, () => document.getElementById('status').textContent);
      check(status === (stored ? 'Stored ' + stored + '.' : '"' + name + '" is not a DOS 8.3 file name: not stored.'),
            `uploading ${name} gave "${status}"`);
      if (stored) await waitForListed(page, stored);
    }

    steps.current = 'an uploaded SPR file loaded and placed';
    await focusPicture(page);
    await press(page, 'F3');
    await expectPicture(page, 'load-prompt');
    await page.keyboard.type('pic');
    await press(page, 'Enter');
    await expectPicture(page, 'placement');
    await press(page, 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown', 'ArrowDown');
    await expectPicture(page, 'placement-moved');
    await press(page, 'Enter');
    await expectPicture(page, 'loaded');

    steps.current = 'Esc Return ends with the exit text';
    await press(page, 'Escape', 'Enter');
    await waitFor(page, 'the program\'s end', () => window.varnokeStats.ended);
    const end = await page.evaluate(() => ({
      status: window.varnokeStats.status,
      text: document.getElementById('text-screen').textContent,
      screenHidden: document.getElementById('screen').hidden,
      restart: !document.getElementById('restart').hidden,
    }));
    const lines = end.text.split('\n');
    check(end.status === 0, 'the program ended with status ' + end.status);
    check(end.screenHidden && end.restart, 'the page does not show the text screen and the button to start again');
    check(sameList(lines.slice(0, 3), expected.exitTextHead) && lines[3].startsWith('   Address: ') &&
          sameList(lines.slice(7, 11), expected.exitTextTail),
          'the text screen is not the exit text:\n' + end.text);

    steps.current = 'a reload keeps the saved files';
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#restart')]);
    await waitFor(page, 'the first frame', () => window.varnokeStats.firstFrameMs > 0);
    await expectPicture(page, 'first');
    await waitFor(page, 'the file list', () => document.querySelectorAll('#file-list a').length > 0);
    const names = await fileNames(page);
    check(sameList(names, ['LINE.BAS', 'LONGSPRI.SPR', 'PIC.SPR']), 'the page lists ' + names);

    check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// The lock keys as the browser reports them with each key (getModifierState), on the
// keypad's 6: Num Lock off makes it the cursor key Right, whatever Caps Lock and
// Scroll Lock are; Num Lock on makes it type a 6, which moves nothing.
async function lockKeys(browser, url) {
  steps.current = 'the lock keys';
  const context = await browser.createBrowserContext();
  const page = await openEditor(context, url);
  // One press of the keypad's 6 with `locks` (the browser's names) on.
  const keypad6 = (locks) => page.evaluate((on) => {
    const canvas = document.getElementById('screen');
    const init = {
      code: 'Numpad6', key: on.includes('NumLock') ? '6' : 'ArrowRight', bubbles: true, cancelable: true,
      modifierNumLock: on.includes('NumLock'), modifierCapsLock: on.includes('CapsLock'),
      modifierScrollLock: on.includes('ScrollLock'),
    };
    canvas.dispatchEvent(new KeyboardEvent('keydown', init));
    canvas.dispatchEvent(new KeyboardEvent('keyup', init));
  }, locks);
  const cases = [
    [[], 'keypad-right-1'],
    [['CapsLock'], 'keypad-right-2'],
    [['ScrollLock'], 'keypad-right-3'],
    [['NumLock', 'CapsLock', 'ScrollLock'], null],
    [['NumLock'], null],
    [[], 'keypad-right-4'],
  ];
  for (const [locks, picture] of cases) {
    steps.current = 'the keypad\'s 6 with ' + (locks.join(', ') || 'no lock key');
    await keypad6(locks);
    if (picture !== null) await expectPicture(page, picture);
  }
  check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  await context.close();
}

runTests('web tests', siteDir, { session, lockKeys });
