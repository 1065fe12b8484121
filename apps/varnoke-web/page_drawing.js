// The page's drawing, run ahead of the compiled program (emcc --pre-js, after the
// web host's scripts): each tab's grid kept in the page's storage as it changes, the
// offer of the drawings of tabs that are gone, the question before a drawing that no
// file holds is lost, and the program's end with the button to start again.
'use strict';

Module.varnokeDrawing = (() => {
  const store = Module.varnokeStorage;
  const restoreOffer = document.getElementById('restore-offer');
  const restartButton = document.getElementById('restart');

  // The page's fixed texts about kept drawings.
  const texts = {
    restore: (when) => `Restore the drawing of ${when}`,
    otherForm: (when, size) =>
      `The drawing of ${when} (${size}) was kept by another version of the page: it cannot be restored here.`,
    discard: 'Discard',
    earlierVisit: 'an earlier visit',
    noGrid: 'no grid',
  };

  // --- The drawing -----------------------------------------------------------------------

  // Every tab keeps its own drawing in the page's storage, under a key of its own,
  // while it holds changes that no file has: the program hands over the grid (row by
  // row) whenever it changed, and the page keeps it at most about once a second, and
  // drops it once the grid is saved whole. Whether the grid holds such changes also
  // decides the question before the page is left.
  const keyPrefix = 'drawing ';
  const ownKey = keyPrefix + Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  // The drawing as the page keeps it: cells row by row, one byte each, of a grid of
  // width × height.
  const form = 1;
  // At most this many drawings are kept; a tab that keeps one more drops the oldest.
  const keptAtMost = 10;
  const keepEveryMs = 1000;
  let grid = null;
  // The drawing as the program last handed it over, {cells, unsaved}.
  let current = null;
  let unsavedChanges = false, ended = false;
  let waiting = null, keepTimer = null, lastKeptMs = -Infinity;
  let keeping = Promise.resolve();

  // While the tab is open it holds a lock of its key (released by the browser when
  // the tab goes, however it goes), so that no other tab offers its drawing.
  const locks = navigator.locks;
  if (locks) locks.request(ownKey, () => new Promise(() => {})).catch(() => {});

  function drawingChanged(cells, unsaved) {
    unsavedChanges = varnokeStats.unsaved = unsaved;
    current = waiting = { cells, unsaved };
    keepSoon();
  }
  function keepSoon() {
    varnokeStats.keepPending = true;
    if (keepTimer !== null) return;
    const wait = lastKeptMs + keepEveryMs - performance.now();
    if (wait <= 0) keepDrawing(); else keepTimer = setTimeout(() => { keepTimer = null; keepDrawing(); }, wait);
  }
  function keepDrawing() {
    if (waiting === null) return;
    const drawing = waiting;
    waiting = null;
    lastKeptMs = performance.now();
    const restored = restoredKey;
    restoredKey = null;
    keeping = keeping.then(async () => {
      const code = !drawing.unsaved || grid === null ? await store.dropRecord(ownKey)
        : await store.keepRecord(ownKey, { form, width: grid.width, height: grid.height, cells: drawing.cells,
                                           time: Date.now() });
      if (code !== 0) {
        restoredKey = restoredKey || restored;
        return;
      }
      if (drawing.unsaved) varnokeStats.drawingsKept++;
      if (restored !== null) await store.dropRecord(restored);
      await dropOldest();
    }).finally(() => { varnokeStats.keepPending = waiting !== null || keepTimer !== null; });
  }
  // The storage emptied under the page (the site's data cleared, or evicted) took
  // this tab's drawing with it: an unsaved one is kept anew.
  store.onStorageLost(() => {
    if (current === null || !current.unsaved || ended) return;
    waiting = waiting || current;
    keepSoon();
  });
  // A tab put away or closed keeps what is waiting at once, as far as it gets.
  window.addEventListener('pagehide', () => { if (keepTimer !== null) { clearTimeout(keepTimer); keepTimer = null; keepDrawing(); } });

  window.addEventListener('beforeunload', (event) => {
    if (!unsavedChanges || ended) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The kept drawings, {key, value}, newest first. The one drawing an earlier
  // version of the page kept ('drawing': its square grid's cells, and whether they
  // were unsaved) counts when it was unsaved.
  const earlierKey = 'drawing';
  function asKept(record) {
    if (record.key !== earlierKey) return record;
    const value = record.value, side = value.cells instanceof Uint8Array ? Math.sqrt(value.cells.length) : NaN;
    if (!value.unsaved) return null;
    return { key: record.key, value: { form, width: side, height: side, cells: value.cells, time: 0 } };
  }
  async function keptDrawings() {
    const records = await store.readRecords();
    return records.filter((r) => typeof r.key === 'string' && (r.key.startsWith(keyPrefix) || r.key === earlierKey) &&
                                 r.value && typeof r.value === 'object')
      .map(asKept).filter((r) => r !== null).sort((a, b) => (b.value.time || 0) - (a.value.time || 0));
  }
  async function dropOldest() {
    const kept = await keptDrawings().catch(() => []);
    for (const record of kept.slice(keptAtMost)) await store.dropRecord(record.key);
  }

  // --- The offer ---------------------------------------------------------------------------

  // The drawings kept by tabs that are gone, each offered beside the picture, newest
  // first, with its time: restored, it goes onto the grid (and is this tab's drawing
  // from then on); discarded, it is dropped; neither, it stays for the next visit. A
  // drawing of another grid or form (kept by another version of the page) is shown
  // with why it cannot be restored, and can be discarded. Read once the program has
  // said what its grid is, before this tab keeps anything.
  const offerList = document.getElementById('kept-drawings');
  let restoreAsked = null, restoredKey = null;

  function restorable(value) {
    return value.form === form && value.width === grid.width && value.height === grid.height &&
           value.cells instanceof Uint8Array && value.cells.length === grid.width * grid.height;
  }
  function sizeOf(value) {
    return Number.isInteger(value.width) && Number.isInteger(value.height) ? `${value.width} × ${value.height}` : texts.noGrid;
  }

  function offerItem(record) {
    const item = document.createElement('li');
    const when = record.value.time ? new Date(record.value.time).toLocaleString() : texts.earlierVisit;
    const discard = document.createElement('button');
    discard.className = 'discard';
    discard.textContent = texts.discard;
    discard.addEventListener('click', () => {
      withdraw(item);
      keeping = keeping.then(() => store.dropRecord(record.key));
    });
    if (restorable(record.value)) {
      const restore = document.createElement('button');
      restore.className = 'restore';
      restore.textContent = texts.restore(when);
      restore.addEventListener('click', () => {
        withdraw(item);
        restoreAsked = { key: record.key, cells: record.value.cells };
        Module.varnoke.wakeProgram();
        document.getElementById('screen').focus();
      });
      item.append(restore, ' ', discard);
    } else {
      const why = document.createElement('span');
      why.textContent = texts.otherForm(when, sizeOf(record.value)) + ' ';
      item.append(why, discard);
    }
    return item;
  }
  function withdraw(item) {
    item.remove();
    restoreOffer.hidden = offerList.childElementCount === 0;
  }

  async function offerKept() {
    const held = locks ? new Set((await locks.query()).held.map((lock) => lock.name)) : new Set();
    const gone = (await keptDrawings()).filter((record) => record.key !== ownKey && !held.has(record.key));
    for (const record of gone) offerList.append(offerItem(record));
    restoreOffer.hidden = offerList.childElementCount === 0 || ended;
    varnokeStats.offerMade = true;
  }

  // The program's grid, as it tells it when it starts: then the offer is made.
  let gridKnown;
  const gridTold = new Promise((resolve) => { gridKnown = resolve; });
  function setGrid(width, height) {
    grid = { width, height };
    gridKnown();
  }
  keeping = Promise.all([gridTold, store.opened]).then(offerKept).catch(() => {});

  // The program takes a restore the user asked for while it waits for a key; the
  // drawing is then this tab's, and the record of the tab that kept it goes once
  // this tab has kept it (or saved it whole).
  function takeRestore(cells, size) {
    const asked = restoreAsked;
    restoreAsked = null;
    if (asked === null || asked.cells.length !== size) return 0;
    HEAPU8.set(asked.cells, cells);
    restoredKey = asked.key;
    return 1;
  }

  // --- The end ------------------------------------------------------------------------

  // The program's exit text stands in place of the picture, with the button to
  // start again, which reloads the page once what it has to store is stored.
  function programEnded(status) {
    ended = true;
    restoreOffer.hidden = true;
    varnokeStats.ended = true;
    varnokeStats.status = status;
    Module.varnoke.showScreen(false);
    restartButton.hidden = false;
    restartButton.focus();
  }
  restartButton.addEventListener('click', () => {
    Promise.all([Module.varnokeFiles.settled(), keeping]).catch(() => {}).then(() => location.reload());
  });

  return { setGrid, drawingChanged, takeRestore, programEnded };
})();
