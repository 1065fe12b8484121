// The web host's browser side, run ahead of the compiled program (emcc --pre-js):
// the canvas with its keyboard and pointer events, the line field that a phone's
// keyboard types into, the wait that suspends the program, the tones on WebAudio and
// the text area. The page's storage is web_storage.js.
'use strict';

// What the page did, for its tests and benchmark: program wake-ups, canvas drawings
// and their times (performance.now()), the last tones queued, drawings kept in the
// page's storage and whether the grid holds changes that no file has.
const varnokeStats = {
  wakeUps: 0, draws: 0, tones: [], drawingsKept: 0, keepPending: false, offerMade: false, unsaved: false,
  waiting: false,
  firstFrameMs: 0, lastKeyDownMs: 0, lastDrawMs: 0, ended: false, status: null,
};
window.varnokeStats = varnokeStats;

Module.varnoke = (() => {
  const canvas = document.getElementById('screen');
  // The program's picture size: the canvas's as the page lays it out, until the
  // program gives its own (setFacts).
  let screenWidth = canvas.width, screenHeight = canvas.height;
  const context = canvas.getContext('2d', { alpha: false });
  const textScreen = document.getElementById('text-screen');

  // --- Picture ----------------------------------------------------------------------

  // The largest scale that fits the page (canvas_fit.js).
  function fitCanvas() { varnokeFitCanvas(canvas, screenWidth, screenHeight); }
  window.addEventListener('resize', fitCanvas);
  new ResizeObserver(fitCanvas).observe(canvas.parentElement);
  fitCanvas();

  // Puts a rectangle of the program's RGBA picture on the canvas.
  function drawArea(rgba, left, top, width, height) {
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, screenWidth * screenHeight * 4),
                                screenWidth, screenHeight);
    context.putImageData(image, 0, 0, left, top, width, height);
    varnokeStats.draws++;
    varnokeStats.lastDrawMs = performance.now();
  }

  function showScreen(shown) {
    canvas.hidden = !shown;
    textScreen.hidden = shown;
    if (shown) canvas.focus();
  }

  // --- Text screen --------------------------------------------------------------------

  function clearText() { textScreen.textContent = ''; }
  function writeText(text) { textScreen.textContent += text; }

  // --- Keyboard --------------------------------------------------------------------------

  // KeyboardEvent.code to the key's USB usage number: the program's own key table,
  // which it hands over as it starts (setKeyIds). Keys are queued as the browser
  // gave them and numbered as the program takes them, so that a key pressed while
  // the program loads is not lost; once the table is known, keys the program does
  // not know are not queued at all.
  let keyIds = null;
  function setKeyIds(table) {
    keyIds = new Map();
    for (const line of table.split('\n')) {
      const [code, id] = line.split(' ');
      if (code) keyIds.set(code, Number(id));
    }
  }
  function knownKey(code) { return keyIds === null || keyIds.has(code); }

  // The program's facts (setFacts, as it starts): its picture size, the number of
  // each kind of event, the modifier bit of each lock key by the browser's name of
  // it, and the browser's names of the modifier keys.
  let facts = null;
  function setFacts(given) {
    facts = given;
    screenWidth = facts.screen.width;
    screenHeight = facts.screen.height;
    if (canvas.width !== screenWidth || canvas.height !== screenHeight) {
      canvas.width = screenWidth;
      canvas.height = screenHeight;
      fitCanvas();
    }
  }

  // The lock keys as the program's modifier bits.
  function lockBits(event) {
    let bits = 0;
    for (const name of Object.keys(facts.locks)) if (event.getModifierState(name)) bits |= facts.locks[name];
    return bits;
  }
  // The one character a key types, or 0 ("Shift", "Enter" and the like type none).
  function typedCharacter(event) {
    const key = event.key;
    return key.length > 0 && key.length === String.fromCodePoint(key.codePointAt(0)).length ? key.codePointAt(0) : 0;
  }
  // What the layout prints on a letter or digit key, in lower case.
  function printedCharacter(event) {
    const c = event.key.length === 1 ? event.key.toLowerCase() : '';
    return /^[a-z0-9]$/.test(c) ? c.charCodeAt(0) : 0;
  }

  // Each queued event: its kind ('keyDown', 'keyUp', 'focusLost', 'focusGained') and
  // the browser's event of a key. While the program is busy (a save waiting for the
  // storage) the queue may fill: it then drops key-downs, a queued repeat first to
  // make room for a new press, but never a modifier key's press, a key-up or a
  // change of focus, so that what is held ends as the keyboard left it; the release
  // of a key whose press it dropped goes too.
  const events = [];
  const maxEvents = 256;
  const droppedPresses = new Set();  // codes of keys whose press was dropped
  let wake = null;
  function isModifier(event) { return facts !== null && facts.modifierKeys.includes(event.code); }
  function queueEvent(kind, event = null) {
    if (kind === 'keyUp' && droppedPresses.delete(event.code)) return;
    if (kind !== 'keyDown' || events.length < maxEvents || (isModifier(event) && !event.repeat)) {
      push(kind, event);
      return;
    }
    const repeat = events.findIndex((queued) => queued.kind === 'keyDown' && queued.event.repeat);
    if (repeat >= 0 && !event.repeat) {
      events.splice(repeat, 1);
      push(kind, event);
    } else if (!event.repeat) {
      droppedPresses.add(event.code);
    }
  }
  function push(kind, event) {
    if (kind === 'keyDown') droppedPresses.delete(event.code);
    events.push({ kind, event });
    if (wake) wake();
  }

  canvas.addEventListener('keydown', (event) => {
    event.preventDefault();
    gestureSeen = true;
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (!knownKey(event.code)) return;
    varnokeStats.lastKeyDownMs = event.timeStamp;
    queueEvent('keyDown', event);
  });
  canvas.addEventListener('keyup', (event) => {
    event.preventDefault();
    if (knownKey(event.code)) queueEvent('keyUp', event);
  });
  canvas.addEventListener('blur', () => queueEvent('focusLost'));
  canvas.addEventListener('focus', () => queueEvent('focusGained'));

  // --- Pointer ---------------------------------------------------------------------------

  // Mouse, pen and touch alike, in the picture's pixels (the canvas is scaled and may
  // be shown full screen, letterboxed). The canvas keeps the pointer that pressed on
  // it until it is released, so that a drag that leaves the picture goes on; of
  // several fingers, the first one down draws. A pen's eraser is the secondary button.
  const eraserButton = 5, eraserButtons = 32;
  function picturePoint(event) {
    const box = canvas.getBoundingClientRect();
    // object-fit: contain (full screen) centres the picture in the canvas's box.
    const scale = Math.min(box.width / screenWidth, box.height / screenHeight);
    const left = box.left + (box.width - screenWidth * scale) / 2, top = box.top + (box.height - screenHeight * scale) / 2;
    return { x: Math.floor((event.clientX - left) / scale), y: Math.floor((event.clientY - top) / scale) };
  }
  function pressedButton(event) {
    if (event.pointerType === 'pen' && event.button === eraserButton) return 'secondary';
    return event.button === 0 ? 'primary' : event.button === 2 ? 'secondary' : null;
  }
  function heldButton(event) {
    if ((event.buttons & (2 | eraserButtons)) !== 0) return 'secondary';
    return (event.buttons & 1) !== 0 ? 'primary' : null;
  }
  let drawingPointer = null;  // the pointer id that pressed, until its release
  // A move that finds the queue full takes the place of the move before it: the
  // drag still reaches where the pointer is, and the program draws the line there.
  function queuePointer(kind, event, button) {
    const { x, y } = picturePoint(event);
    const last = events[events.length - 1];
    if (kind === 'pointerMove' && events.length >= maxEvents && last.kind === 'pointerMove') {
      last.event = { x, y, button: facts.buttons[button] };
      return;
    }
    queueEvent(kind, { x, y, button: facts.buttons[button] });
  }
  canvas.addEventListener('pointerdown', (event) => {
    gestureSeen = true;
    if (!readingLine) canvas.focus();  // the line field keeps the focus while a name is typed
    const button = pressedButton(event);
    if (button === null || (drawingPointer !== null && drawingPointer !== event.pointerId)) return;
    event.preventDefault();
    drawingPointer = event.pointerId;
    try { canvas.setPointerCapture(event.pointerId); } catch (error) { /* a pointer no longer down */ }
    queuePointer('pointerDown', event, button);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerId !== drawingPointer) return;
    const button = heldButton(event);
    if (button === null) return;
    for (const each of event.getCoalescedEvents ? event.getCoalescedEvents() : [event]) {
      queuePointer('pointerMove', each, button);
    }
  });
  function pointerUp(event) {
    if (event.pointerId !== drawingPointer) return;
    drawingPointer = null;
    const button = pressedButton(event) || 'primary';
    queuePointer('pointerUp', event, button);
  }
  canvas.addEventListener('pointerup', pointerUp);
  canvas.addEventListener('pointercancel', pointerUp);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // The wheel in notches: a mouse gives one per event, a touchpad's pixels are summed.
  const pixelsPerNotch = 100, linesPerNotch = 3;
  let wheelSum = 0;
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const units = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? pixelsPerNotch
                  : event.deltaMode === WheelEvent.DOM_DELTA_LINE ? linesPerNotch : 1;
    wheelSum += event.deltaY / units;
    const steps = Math.trunc(wheelSum);
    if (steps === 0) return;
    wheelSum -= steps;
    queueEvent('wheel', { steps: -steps });
  }, { passive: false });

  // --- Keys sent by the page --------------------------------------------------------------

  // A key pressed and released as if on the keyboard (the page's on-screen keys):
  // `code` the browser's name of the key, `key` what it types, with Ctrl held when
  // asked. The canvas has the focus first, as a click on it gives.
  function pressKey(code, key, { ctrl = false } = {}) {
    gestureSeen = true;  // a tap or a click on a key of the page, or a key typed in the line field
    if (document.activeElement !== canvas && document.activeElement !== lineField) canvas.focus();
    const sent = (c, k) => ({ code: c, key: k, repeat: false, getModifierState: () => false });
    if (ctrl) queueEvent('keyDown', sent('ControlLeft', 'Control'));
    queueEvent('keyDown', sent(code, key));
    queueEvent('keyUp', sent(code, key));
    if (ctrl) queueEvent('keyUp', sent('ControlLeft', 'Control'));
  }

  // --- The line field ----------------------------------------------------------------------

  // While the program reads a line (a file name), the page's line field has the
  // focus, so that a phone shows its keyboard: each character typed into it goes to
  // the program as typed, Enter and Backspace as those keys, and the field stays
  // empty. Keys typed on a keyboard reach the program from the field as from the
  // canvas.
  const lineField = document.getElementById('line-field');
  let readingLine = false;
  function setReadingLine(reading) {
    readingLine = reading;
    const fieldFocused = document.activeElement === lineField;
    lineField.hidden = !reading;
    if (reading) lineField.focus(); else if (fieldFocused) canvas.focus();  // the keys go on to the picture
  }
  lineField.addEventListener('input', () => {
    gestureSeen = true;
    for (const c of lineField.value) queueEvent('text', { text: c.codePointAt(0) });
    lineField.value = '';
  });
  // A phone's keyboard may name its keys only by event.key ("Unidentified" codes).
  const namedKeys = { Enter: 'Enter', Backspace: 'Backspace' };
  const composingKeys = new Set(['Process', 'Unidentified', 'Dead']);
  lineField.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    const named = namedKeys[event.key];
    if (named !== undefined && !knownKey(event.code)) {
      event.preventDefault();
      pressKey(named, event.key);
    } else if ((event.key.length > 1 || event.ctrlKey || event.altKey) && !composingKeys.has(event.key) &&
               knownKey(event.code)) {
      // Enter, arrows, Home, Ctrl+C and the like as on the canvas; characters come
      // as the field's input.
      event.preventDefault();
      queueEvent('keyDown', event);
    }
  });
  lineField.addEventListener('keyup', (event) => { if (knownKey(event.code)) queueEvent('keyUp', event); });
  lineField.addEventListener('blur', () => queueEvent('focusLost'));
  lineField.addEventListener('focus', () => queueEvent('focusGained'));
  lineField.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'deleteContentBackward' && lineField.value === '') {
      event.preventDefault();
      pressKey('Backspace', 'Backspace');
    }
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen(); else canvas.requestFullscreen();
  }

  // The next event for the program as its fields (kind, key by number, printed,
  // typed, repeat, lock bits; 0 for all but the kind of a focus event): its kind,
  // 0 when none is waiting.
  function nextEvent(fields) {
    for (;;) {
      const queued = events.shift();
      if (queued === undefined) return 0;
      const kind = facts.events[queued.kind], event = queued.event;
      if (event === null) {
        HEAP32.set([kind, 0, 0, 0, 0, 0], fields >> 2);
        return kind;
      }
      if (queued.kind.startsWith('pointer')) {
        HEAP32.set([kind, event.x, event.y, event.button, 0, 0], fields >> 2);
        return kind;
      }
      if (queued.kind === 'wheel' || queued.kind === 'text') {
        HEAP32.set([kind, queued.kind === 'wheel' ? event.steps : event.text, 0, 0, 0, 0], fields >> 2);
        return kind;
      }
      const key = keyIds.get(event.code);
      if (key === undefined) continue;  // pressed while loading: a key the program does not know
      const down = queued.kind === 'keyDown';
      HEAP32.set([kind, key, down ? printedCharacter(event) : 0, down ? typedCharacter(event) : 0,
                  down && event.repeat ? 1 : 0, lockBits(event)], fields >> 2);
      return kind;
    }
  }

  // Resolves when an event is queued or `timeoutMs` passes; a wait without a limit
  // asks for no timer at all.
  function waitForEvent(timeoutMs) {
    if (varnokeStats.firstFrameMs === 0 && timeoutMs < 0 && varnokeStats.draws > 0)
      varnokeStats.firstFrameMs = varnokeStats.lastDrawMs;
    if (events.length > 0) return Promise.resolve();
    return new Promise((resolve) => {
      let timer = null;
      varnokeStats.waiting = timeoutMs < 0;  // every event taken, nothing left to do until the next
      wake = () => {
        wake = null;
        varnokeStats.waiting = false;
        if (timer !== null) clearTimeout(timer);
        varnokeStats.wakeUps++;
        resolve();
      };
      if (timeoutMs > 0) timer = setTimeout(wake, timeoutMs);
    });
  }

  // Wakes a program that waits, to look again at what the page holds for it.
  function wakeProgram() {
    if (wake) wake();
  }

  // --- Sound ---------------------------------------------------------------------------

  // Tones are timed on the page's clock whether or not they can be heard: browsers
  // allow audio only after a gesture (a key, a press on the picture, a tap on a key of
  // the page, a character typed in the line field), so tones before the first are
  // silent. The audio device opens with the first tone after it (not in the
  // gesture's handler, which would hold up the program's answer to it).
  let gestureSeen = false;
  let audio = null;
  let tones = [];  // {end, oscillator}, in order
  let queueEnd = 0;

  function startAudio() {
    if (audio === null && gestureSeen) {
      try { audio = new AudioContext(); } catch (e) { audio = undefined; }
    }
  }

  function pruneTones() {
    const now = performance.now();
    while (tones.length > 0 && tones[0].end <= now) tones.shift();
  }

  function queueTone(frequency, seconds) {
    const now = performance.now();
    const start = Math.max(now, queueEnd);
    const tone = { end: start + seconds * 1000, oscillator: null };
    queueEnd = tone.end;
    if (frequency > 0) startAudio();
    if (frequency > 0 && audio) {
      if (audio.state === 'suspended') audio.resume();
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      gain.gain.value = 0.15;
      oscillator.connect(gain).connect(audio.destination);
      const at = audio.currentTime + (start - now) / 1000;
      oscillator.start(at);
      oscillator.stop(at + seconds);
      // The audio device rests once the last tone has sounded.
      oscillator.onended = () => { pruneTones(); if (tones.length === 0 && audio.state === 'running') audio.suspend(); };
      tone.oscillator = oscillator;
    }
    tones.push(tone);
    varnokeStats.tones = varnokeStats.tones.slice(-15).concat([{ frequency, seconds, audible: !!tone.oscillator }]);
  }

  function waitForTones(count) {
    pruneTones();
    if (tones.length < count) return Promise.resolve();
    const until = tones[tones.length - count].end;
    return new Promise((resolve) => setTimeout(resolve, Math.max(0, until - performance.now()) + 1));
  }

  function stopSound() {
    for (const tone of tones) {
      if (tone.oscillator) { tone.oscillator.onended = null; tone.oscillator.stop(); }
    }
    tones = [];
    queueEnd = 0;
  }

  return {
    drawArea, showScreen, clearText, writeText, setKeyIds, setFacts, nextEvent, waitForEvent,
    queueTone, waitForTones, stopSound, wakeProgram, pressKey, readingLine: setReadingLine,
  };
})();
