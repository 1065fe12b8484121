// The page's files beside the picture, run ahead of the compiled program (emcc
// --pre-js, after the web host's scripts): the stored files listed with a download
// link and a delete button, files added with the button or dropped on the page,
// each stored or refused on its own, and the status line naming each outcome.
'use strict';

Module.varnokeFiles = (() => {
  const store = Module.varnokeStorage;
  // The page's fixed texts about files.
  const texts = {
    stored: (name) => `Stored ${name}.`,
    notDosName: (given) => `${given} is not a DOS 8.3 file name: not stored.`,
    nulInName: (given) => `${given} has a NUL in its name: not stored.`,
    characterWithoutPlace: (given, c) => `${given} has the character ${c}, which code page 437 lacks: not stored.`,
    unreadable: (given) => `${given} could not be read: not stored.`,
    storageFull: (given) => `${given}: the page's storage is full: not stored.`,
    storageRefused: (given) => `${given}: the page's storage refused it: not stored.`,
    replace: (name) => `${name} is stored already. Replace it?`,
    replaceChanged: (name) => `${name} was stored anew meanwhile. Replace it?`,
    kept: (given, name) => `${given}: ${name} kept as it was: not stored.`,
    remove: (name) => `Delete ${name} from the page's storage?`,
    removed: (name) => `Deleted ${name}.`,
    notRemoved: (name) => `${name} could not be deleted: the page's storage refused it.`,
    removeChanged: (name) => `${name} was stored anew or deleted meanwhile: not deleted.`,
    storing: (done, all) => `Storing file ${done} of ${all}...`,
    noStorage: 'The page\'s storage cannot be opened: files cannot be kept.',
    noFiles: '(no files)',
    deleteButton: 'Delete',
  };

  const fileList = document.getElementById('file-list');
  const statusLine = document.getElementById('status');
  const upload = document.getElementById('upload');

  function status(lines) { statusLine.textContent = lines.join('\n'); }

  // --- The list beside the picture -------------------------------------------------

  let links = [];
  let listing = null, listAgain = false;
  // Lists what the store holds now: each file with its download link, its size and
  // its delete button. A list asked for while one is made is made again after it.
  function listFiles() {
    if (listing !== null) { listAgain = true; return listing; }
    listing = store.storedFiles().then(showFiles, () => status([texts.noStorage])).finally(() => {
      listing = null;
      if (listAgain) { listAgain = false; listFiles(); }
    });
    return listing;
  }

  function showFiles(stored) {
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    fileList.textContent = '';
    stored.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    for (const file of stored) {
      const name = file.name, bytes = file.bytes, version = file.version;
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      links.push(url);
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.textContent = name;
      const size = document.createElement('span');
      size.textContent = ' ' + bytes.length + ' bytes ';
      const remove = document.createElement('button');
      remove.className = 'delete';
      remove.textContent = texts.deleteButton;
      remove.title = texts.remove(name);
      remove.addEventListener('click', () => deleteAsked(name, version));
      item.append(link, size, remove);
      fileList.append(item);
    }
    if (stored.length === 0) fileList.textContent = texts.noFiles;
  }

  // A delete removes the version listed, which the question was about; one stored
  // since is left, and the status line says so.
  async function deleteAsked(name, version) {
    if (!confirm(texts.remove(name))) return;
    const code = await queued(() => store.deleteStored(name, version));
    status([code === 0 ? texts.removed(name) : code === store.changed ? texts.removeChanged(name) : texts.notRemoved(name)]);
  }

  // --- Files added to the page ---------------------------------------------------------

  // Uploads and deletions from the page run one after another; starting again
  // waits for them.
  let pending = Promise.resolve();
  function queued(task) {
    const run = pending.then(task);
    pending = run.catch(() => {});
    return run;
  }

  // The numbers by which the program's answer below tells its refusals apart, as it
  // hands them over when it starts (setFacts), before any upload is looked at.
  let refusals = null;
  function setFacts(given) { refusals = given; }

  // The program's answer for a name added to the page: its code (0, or the
  // refusal) and its text (the stored name, or the character refused). Not ccall:
  // while the program is suspended in a wait, ccall hands back a promise of the
  // program's end.
  function storedName(given) {
    const size = lengthBytesUTF8(given);
    const capacity = 4 * given.length + 16;
    const name = _malloc(size + 1), out = _malloc(capacity);
    try {
      stringToUTF8(given, name, size + 1);
      const code = _webStoredName(name, size, out, capacity);
      return { code, text: UTF8ToString(out) };
    } finally {
      _free(name);
      _free(out);
    }
  }

  // One file added to the page, stored or refused on its own: the line the status
  // shows for it.
  async function storeUpload(file) {
    const given = JSON.stringify(file.name);
    const answer = storedName(file.name), name = answer.text;
    if (answer.code === refusals.nulInName) return texts.nulInName(given);
    if (answer.code === refusals.characterWithoutPlace) return texts.characterWithoutPlace(given, name);
    if (answer.code !== 0) return texts.notDosName(given);
    let bytes;
    try { bytes = new Uint8Array(await file.arrayBuffer()); } catch (error) { return texts.unreadable(given); }
    // Stored only while the name is free, or holds the version the user agreed to
    // replace: the check and the store are one transaction. Whatever another tab
    // stored in between is asked about again.
    let expected = null, question = texts.replace;
    for (;;) {
      const stored = await store.putStored(name, bytes, { expected });
      if (stored === 0) return texts.stored(name);
      if (stored === store.errorCodes().diskFull) return texts.storageFull(given);
      if (stored !== store.changed) return texts.storageRefused(given);
      let version;
      try { version = await store.storedVersion(name); } catch (error) { return texts.storageRefused(given); }
      if (version !== null && !confirm(question(name))) return texts.kept(given, name);
      expected = version;
      question = texts.replaceChanged;
    }
  }

  // A batch of files, each stored or refused on its own, the status line counting
  // them as they go; every tab lists the files once, at the batch's end.
  function storeFiles(files) {
    return queued(() => store.withNoticesHeld(async () => {
      await store.programReady;
      const lines = [];
      for (const file of files) {
        if (files.length > 1) status([texts.storing(lines.length + 1, files.length)]);
        lines.push(await storeUpload(file));
      }
      status(lines);
      document.getElementById('screen').focus();
    }));
  }
  upload.addEventListener('change', () => { storeFiles(Array.from(upload.files)); upload.value = ''; });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    storeFiles(Array.from(event.dataTransfer.files));
  });

  // Every tab lists the stored files anew when one of them stored or deleted one.
  store.onFilesChanged(listFiles);
  store.opened.then(listFiles, () => status([texts.noStorage]));

  // What the page still has to store, before it is reloaded.
  function settled() { return pending.catch(() => {}); }

  return { setFacts, settled };
})();
