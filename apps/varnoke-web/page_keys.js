// The page's on-screen keys, run ahead of the compiled program (emcc --pre-js, after
// the web host's scripts): under the picture, a button for each key that a touch
// screen lacks and for the sprite tools' letters, each pressing exactly its key as
// the keyboard does, so that the dialogs answer them as they answer the keyboard.
'use strict';

(() => {
  // Label, the browser's name of the key, what it types, and Ctrl held.
  const keys = [
    ['Save (F2)', 'F2', 'F2'], ['Load (F3)', 'F3', 'F3'], ['Help (F1)', 'F1', 'F1'],
    ['Esc', 'Escape', 'Escape'], ['Return', 'Enter', 'Enter'], ['Tab', 'Tab', 'Tab'],
    ['Undo', 'KeyZ', 'z', true], ['Redo', 'KeyY', 'y', true],
    ['Clear (F5)', 'F5', 'F5'], ['Fill (F6)', 'F6', 'F6'], ['Direction (F7)', 'F7', 'F7'],
    ['\u2190', 'ArrowLeft', 'ArrowLeft'], ['\u2191', 'ArrowUp', 'ArrowUp'],
    ['\u2193', 'ArrowDown', 'ArrowDown'], ['\u2192', 'ArrowRight', 'ArrowRight'],
    // The sprite tools, each on its letter.
    ['Fill area (f)', 'KeyF', 'f'], ['Replace colour (c)', 'KeyC', 'c'], ['Mirror (h)', 'KeyH', 'h'],
    ['Flip (v)', 'KeyV', 'v'], ['Rotate right (r)', 'KeyR', 'r'], ['Rotate left (l)', 'KeyL', 'l'],
    ['Shift up (w)', 'KeyW', 'w'], ['Shift left (a)', 'KeyA', 'a'], ['Shift down (s)', 'KeyS', 's'],
    ['Shift right (d)', 'KeyD', 'd'],
  ];
  const bar = document.getElementById('screen-keys');
  const clickAfterPressMs = 1000;
  for (const entry of keys) {
    const label = entry[0], code = entry[1], key = entry[2], ctrl = entry[3] === true;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.code = code;
    // A mouse press leaves the focus where it was (the picture, or the line field
    // while a name is typed), as the key's own press would.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    // The key goes when the finger or the button is lifted over it: a browser may
    // make no click of the first tap after a drag on the picture. A click that
    // follows such a press is the same press; a click alone (Return or Space on the
    // focused button) is a press of its own.
    let pressedAt = -Infinity;
    const press = () => Module.varnoke.pressKey(code, key, { ctrl });
    button.addEventListener('pointerup', (event) => {
      const box = button.getBoundingClientRect();
      if (event.clientX < box.left || event.clientX > box.right || event.clientY < box.top || event.clientY > box.bottom) return;
      pressedAt = event.timeStamp;
      press();
    });
    button.addEventListener('click', (event) => {
      if (event.timeStamp - pressedAt > clickAfterPressMs) press();
      pressedAt = -Infinity;
    });
    bar.appendChild(button);
  }
})();
