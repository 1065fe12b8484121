// The page's on-screen keys, run ahead of the compiled program (emcc --pre-js, after
// the web host's scripts): under the picture, a button for each key that the program
// names (showKeys, as it starts: each key's label, the browser's name of the key,
// what it types, and Ctrl held), each pressing exactly its key as the keyboard does,
// so that the dialogs answer them as they answer the keyboard.
'use strict';

Module.varnokeKeys = (() => {
  const bar = document.getElementById('screen-keys');
  const clickAfterPressMs = 1000;
  function showKeys(keys) {
    bar.replaceChildren();
    for (const entry of keys) {
      const label = entry.label, code = entry.code, key = entry.key, ctrl = entry.ctrl;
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
  }
  return { showKeys };
})();
