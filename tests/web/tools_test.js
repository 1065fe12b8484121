// The sprite tools' letters on the page, the program the window runs: a small L
// drawn, h mirroring it, f filling the region under the cursor, Ctrl+Z undoing the
// fill alone.
//
// Usage: node tools_test.js SITE_DIR
'use strict';

const path = require('path');
const { steps, check, expectPicture, press, pressHeld, openEditor, runTests } = require('./page');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');

async function toolKeys(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    steps.current = 'an L drawn: (0, 0) and (0, 1) in attribute 3, its foot (1, 1) in 4';
    const page = await openEditor(context, url);
    await pressHeld(page, 'ControlLeft', 'ArrowRight');
    await press(page, 'Space', 'ArrowDown', 'Space', 'ArrowRight');
    await pressHeld(page, 'ControlLeft', 'ArrowRight');
    await press(page, 'Space');
    await expectPicture(page, 'tools-l');

    steps.current = 'h mirrors the sprite left to right';
    await press(page, 'KeyH');
    await expectPicture(page, 'tools-mirrored');

    steps.current = 'f at (0, 0) fills the region of its attribute';
    await press(page, 'ArrowUp', 'Home', 'KeyF');
    await expectPicture(page, 'tools-filled');

    steps.current = 'Ctrl+Z undoes the fill alone';
    await pressHeld(page, 'ControlLeft', 'KeyZ');
    await expectPicture(page, 'tools-unfilled');
    check(page.errors.length === 0, 'the page reported errors: ' + page.errors.join('; '));
  } finally {
    await context.close();
  }
}

runTests('tool tests', siteDir, { toolKeys });
