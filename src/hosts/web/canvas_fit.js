// The picture's size on the page, run ahead of the compiled program (emcc --pre-js)
// and loaded by the web benchmark's floor page (bench/floor_page.html), so that the
// floor scales its canvas as the page does.
'use strict';

// Sizes `canvas`, a picture of screenWidth × screenHeight pixels, to the largest scale
// that fits the room the page gives it (its parent's width, and the window's height)
// in whole steps of the screen's own pixels, so that each picture pixel is a square
// of whole device pixels; in a room narrower than the picture, the picture shrinks
// to the room's width.
function varnokeFitCanvas(canvas, screenWidth, screenHeight) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.parentElement.clientWidth;
  const height = Math.max(screenHeight, window.innerHeight - 16);
  const steps = Math.floor(Math.min(width / screenWidth, height / screenHeight) * ratio);
  const scale = steps >= 1 ? steps / ratio : width / screenWidth;
  canvas.style.width = screenWidth * scale + 'px';
  canvas.style.height = screenHeight * scale + 'px';
}
