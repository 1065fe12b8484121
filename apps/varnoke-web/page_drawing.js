// The page's drawing, run ahead of the compiled program (emcc --pre-js, after the
// web host's scripts): the grid kept in the page's storage as it changes, the offer
// of an earlier visit's drawing, the question before a drawing that no file holds is
// lost, and the program's end with the button to start again.
'use strict';

Module.varnokeDrawing = (() => {
  const store = Module.varnokeStorage;
  const restoreOffer = document.getElementById('restore-offer');
  const restoreButton = document.getElementById('restore');
  const restartButton = document.getElementById('restart');

  // --- The drawing -----------------------------------------------------------------------

  // The program hands over the grid (row by row) whenever it changed; the page keeps
  // it in its storage at most about once a second, and only after a change. Whether
  // it holds changes that no completed save or load has decides the question before
  // the page is left, and whether the next visit offers to restore it.
  const keepEveryMs = 1000;
  let unsavedChanges = false, ended = false;
  let waiting = null, keepTimer = null, lastKeptMs = -Infinity;
  let keeping = Promise.resolve();
  function drawingChanged(cells, unsaved) {
    unsavedChanges = varnokeStats.unsaved = unsaved;
    waiting = { cells, unsaved };
    if (keepTimer !== null) return;
    const wait = lastKeptMs + keepEveryMs - performance.now();
    if (wait <= 0) keepDrawing(); else keepTimer = setTimeout(() => { keepTimer = null; keepDrawing(); }, wait);
  }
  function keepDrawing() {
    if (waiting === null) return;
    const drawing = waiting;
    waiting = null;
    lastKeptMs = performance.now();
    keeping = keeping.then(() => store.keepRecord('drawing', drawing)).then((code) => {
      if (code === 0) varnokeStats.drawingsKept++;
    });
  }
  // A tab put away or closed keeps what is waiting at once, as far as it gets.
  window.addEventListener('pagehide', () => { if (keepTimer !== null) { clearTimeout(keepTimer); keepTimer = null; keepDrawing(); } });

  window.addEventListener('beforeunload', (event) => {
    if (!unsavedChanges || ended) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The drawing kept by an earlier visit, offered beside the picture when it held
  // changes that no file has. Read before this visit keeps anything.
  let offered = null, restoreAsked = null;
  keeping = store.readRecord('drawing').then((drawing) => {
    if (!drawing || !drawing.unsaved || !(drawing.cells instanceof Uint8Array)) return;
    offered = drawing.cells;
    restoreOffer.hidden = false;
  }, () => {});
  restoreButton.addEventListener('click', () => {
    if (offered === null) return;
    restoreAsked = offered;
    offered = null;
    restoreOffer.hidden = true;
    Module.varnoke.wakeProgram();
    document.getElementById('screen').focus();
  });

  // The program takes a restore the user asked for while it waits for a key.
  function takeRestore(cells, size) {
    const asked = restoreAsked;
    restoreAsked = null;
    if (asked === null || asked.length !== size) return 0;
    HEAPU8.set(asked, cells);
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

  return { drawingChanged, takeRestore, programEnded };
})();
