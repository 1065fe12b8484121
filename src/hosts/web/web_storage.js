// The page's storage, run ahead of the compiled program (emcc --pre-js): the
// program's folder kept in IndexedDB one file at a time, the stored files beside the
// picture (download, upload, delete), the notices between the page's tabs, and the
// drawing kept as it changes, with the offer to restore it and the question before
// a drawing that no file holds is lost.
'use strict';

Module.varnokeStorage = (() => {
  // The program's folder, in the page's memory (the program's file root).
  const folder = '/varnoke';
  // One database: 'files' holds each file's bytes by name, 'stamps' a mark that
  // changes with every write of it (so that bringing the folder up to date reads
  // only files that changed), 'page' the kept drawing and what the page noted.
  const databaseName = 'varnoke';
  // The file errors a refused storage gives the program: a full quota, anything else.
  const diskFull = 61, deviceError = 57, pathNotFound = 76;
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
    kept: (given, name) => `${given}: ${name} kept as it was: not stored.`,
    remove: (name) => `Delete ${name} from the page's storage?`,
    removed: (name) => `Deleted ${name}.`,
    notRemoved: (name) => `${name} could not be deleted: the page's storage refused it.`,
    noStorage: 'The page\'s storage cannot be opened: files cannot be kept.',
    noFiles: '(no files)',
    deleteButton: 'Delete',
  };

  const fileList = document.getElementById('file-list');
  const statusLine = document.getElementById('status');
  const restoreOffer = document.getElementById('restore-offer');
  const restoreButton = document.getElementById('restore');
  const upload = document.getElementById('upload');

  function status(lines) { statusLine.textContent = lines.join('\n'); }

  // --- The database --------------------------------------------------------------

  let opening = null;
  function database() {
    if (opening === null) {
      opening = new Promise((resolve, reject) => {
        const request = indexedDB.open(databaseName, 1);
        request.onupgradeneeded = () => {
          for (const store of ['files', 'stamps', 'page']) request.result.createObjectStore(store);
        };
        request.onsuccess = () => {
          const db = request.result;
          // A later version of the page wants the database: this one lets go.
          db.onversionchange = () => { db.close(); opening = null; };
          resolve(db);
        };
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('the page\'s storage is held by another tab'));
      }).then(importEarlierFiles);
      opening.catch(() => { opening = null; });
    }
    return opening;
  }

  function codeFor(error) { return error && error.name === 'QuotaExceededError' ? diskFull : deviceError; }

  // Runs one read-write transaction over `stores`, filled in by `fill`; 0 once it
  // has committed, or the file error of its refusal. A save is finished only then:
  // a tab closed before leaves the store as it was, a single transaction being whole
  // or nothing.
  async function write(stores, fill, durability = 'strict') {
    let db;
    try { db = await database(); } catch (error) { return deviceError; }
    return new Promise((resolve) => {
      let transaction = null;
      try {
        transaction = db.transaction(stores, 'readwrite', { durability });
        fill(...stores.map((store) => transaction.objectStore(store)));
      } catch (error) {
        if (transaction !== null) try { transaction.abort(); } catch (ignored) { /* ended already */ }
        resolve(codeFor(error));
        return;
      }
      transaction.oncomplete = () => resolve(0);
      transaction.onabort = () => resolve(codeFor(transaction.error));
    });
  }

  // One read-only transaction over `stores`; `read` starts its requests and returns
  // a function that gives the result once the transaction has completed.
  async function read(stores, start) {
    const db = await database();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(stores, 'readonly');
      const result = start(...stores.map((store) => transaction.objectStore(store)));
      transaction.oncomplete = () => resolve(result());
      transaction.onabort = () => reject(transaction.error);
    });
  }

  function newStamp() { return Date.now().toString(36) + '-' + Math.random().toString(36).slice(2); }

  // Names that are files of the folder: never a temporary ('=' is in no DOS name).
  function isFileName(name) { return name !== '' && name !== '.' && name !== '..' && !/[=/]/.test(name); }

  // Files that an earlier page kept in its whole-folder storage (IDBFS, the database
  // named after the folder) are brought over once; a name already stored stays. When
  // the earlier database is there but cannot be read, nothing is marked done, so that
  // the next visit tries again.
  async function importEarlierFiles(db) {
    const done = await new Promise((resolve) => {
      const request = db.transaction('page', 'readonly').objectStore('page').get('imported');
      request.onsuccess = () => resolve(request.result === true);
      request.onerror = () => resolve(false);
    });
    if (done) return db;
    const earlier = await new Promise((resolve) => {
      const request = indexedDB.open(folder);
      // No such database: it is not made, and there is nothing to bring over.
      let missing = false;
      request.onupgradeneeded = () => { missing = true; request.transaction.abort(); };
      request.onerror = () => resolve(missing ? [] : null);
      request.onsuccess = () => {
        const old = request.result;
        if (!old.objectStoreNames.contains('FILE_DATA')) { old.close(); resolve([]); return; }
        const records = [];
        const cursor = old.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (at === null) { old.close(); resolve(records); return; }
          const name = String(at.key).startsWith(folder + '/') ? String(at.key).slice(folder.length + 1) : '';
          if (isFileName(name) && at.value && (at.value.mode & 0o170000) === 0o100000 && at.value.contents)
            records.push({ name, bytes: new Uint8Array(at.value.contents) });
          at.continue();
        };
        cursor.onerror = () => { old.close(); resolve(null); };
      };
    });
    if (earlier === null) return db;
    await new Promise((resolve) => {
      const transaction = db.transaction(['files', 'stamps', 'page'], 'readwrite');
      const files = transaction.objectStore('files'), stamps = transaction.objectStore('stamps');
      const present = stamps.getAllKeys();
      present.onsuccess = () => {
        const have = new Set(present.result);
        for (const record of earlier) {
          if (have.has(record.name)) continue;
          files.put(record.bytes, record.name);
          stamps.put(newStamp(), record.name);
        }
        transaction.objectStore('page').put(true, 'imported');
      };
      transaction.oncomplete = resolve;
      transaction.onabort = resolve;
    });
    return db;
  }

  // --- The program's folder --------------------------------------------------------

  // What the folder in memory holds of the store: each file's stamp as it was
  // brought in or written from here.
  const mirrored = new Map();

  function isFolder(directory) {
    try { return FS.lookupPath(directory).node === FS.lookupPath(folder).node; } catch (error) { return false; }
  }
  // The name of a file of the folder, or null for a path anywhere else.
  function nameInFolder(path) {
    const slash = path.lastIndexOf('/');
    return slash > 0 && isFolder(path.slice(0, slash)) && isFileName(path.slice(slash + 1)) ? path.slice(slash + 1) : null;
  }

  // Puts a file into the folder in memory under a new node, so that a file the
  // program has open keeps what it holds.
  function placeInFolder(name, bytes) {
    const temporary = folder + '/.varnoke=page';
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, folder + '/' + name);
  }

  // Before the program reads the folder: files that another tab stored, replaced or
  // deleted since come into the folder in memory (and go from it).
  async function refreshFolder(directory) {
    if (!isFolder(directory)) return pathNotFound;
    let changed;
    try {
      changed = await read(['files', 'stamps'], (files, stamps) => {
        const names = stamps.getAllKeys(), marks = stamps.getAll();
        const fetched = [];
        marks.onsuccess = () => {
          names.result.forEach((name, i) => {
            if (mirrored.get(name) === marks.result[i]) return;
            const bytes = files.get(name);
            bytes.onsuccess = () => fetched.push({ name, stamp: marks.result[i], bytes: bytes.result });
          });
        };
        return () => ({ present: new Set(names.result), fetched });
      });
    } catch (error) {
      return deviceError;
    }
    for (const name of [...mirrored.keys()]) {
      if (changed.present.has(name)) continue;
      try { FS.unlink(folder + '/' + name); } catch (error) { /* gone already */ }
      mirrored.delete(name);
    }
    for (const file of changed.fetched) {
      if (!(file.bytes instanceof Uint8Array) || !isFileName(file.name)) continue;
      try { placeInFolder(file.name, file.bytes); } catch (error) { return deviceError; }
      mirrored.set(file.name, file.stamp);
    }
    return 0;
  }

  // A file the program finished writing: its bytes (in `content`) are stored under
  // the name of `path` in one transaction, which has committed when this answers 0.
  async function keepFile(content, path) {
    const name = nameInFolder(path);
    if (name === null) return pathNotFound;
    let bytes;
    try { bytes = FS.readFile(content); } catch (error) { return deviceError; }
    const stamp = newStamp();
    const code = await putStored(name, bytes, stamp);
    if (code === 0) mirrored.set(name, stamp);
    return code;
  }

  // A file the program deletes leaves the store first.
  async function removeFile(path) {
    const name = nameInFolder(path);
    if (name === null) return pathNotFound;
    const code = await deleteStored(name);
    if (code === 0) mirrored.delete(name);
    return code;
  }

  // The file `name` stored (with a new stamp) or deleted, in a transaction of its
  // own over both stores: 0 once it has committed and every tab is told, or the
  // file error it met.
  function changeStored(fill) {
    return write(['files', 'stamps'], fill).then((code) => {
      if (code === 0) filesChanged();
      return code;
    });
  }
  function putStored(name, bytes, stamp = newStamp()) {
    return changeStored((files, stamps) => {
      files.put(bytes, name);
      stamps.put(stamp, name);
    });
  }
  function deleteStored(name) {
    return changeStored((files, stamps) => {
      files.delete(name);
      stamps.delete(name);
    });
  }

  // --- Between tabs ----------------------------------------------------------------

  // Every tab of the page lists the stored files anew when one of them stored or
  // deleted one; the program's folder comes up to date when the program reads it.
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('varnoke-files') : null;
  if (channel !== null) channel.onmessage = () => listFiles();
  function filesChanged() {
    if (channel !== null) channel.postMessage('changed');
    listFiles();
  }

  // --- The list beside the picture -------------------------------------------------

  let links = [];
  let listing = null, listAgain = false;
  // Lists what the store holds now: each file with its download link, its size and
  // its delete button. A list asked for while one is made is made again after it.
  function listFiles() {
    if (listing !== null) { listAgain = true; return listing; }
    listing = read(['files'], (files) => {
      const names = files.getAllKeys(), contents = files.getAll();
      return () => names.result.map((name, i) => ({ name, bytes: contents.result[i] }));
    }).then(showFiles, () => status([texts.noStorage])).finally(() => {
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
      const name = file.name, bytes = file.bytes;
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
      remove.addEventListener('click', () => deleteAsked(name));
      item.append(link, size, remove);
      fileList.append(item);
    }
    if (stored.length === 0) fileList.textContent = texts.noFiles;
  }

  async function deleteAsked(name) {
    if (!confirm(texts.remove(name))) return;
    status([(await queued(() => deleteStored(name))) === 0 ? texts.removed(name) : texts.notRemoved(name)]);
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

  function isStored(name) {
    return read(['stamps'], (stamps) => {
      const mark = stamps.get(name);
      return () => mark.result !== undefined;
    });
  }

  // One file added to the page, stored or refused on its own: the line the status
  // shows for it.
  async function storeUpload(file) {
    const given = JSON.stringify(file.name);
    const answer = storedName(file.name), name = answer.text;
    if (answer.code === -1) return texts.nulInName(given);
    if (answer.code === -2) return texts.characterWithoutPlace(given, name);
    if (answer.code !== 0) return texts.notDosName(given);
    try {
      if (await isStored(name) && !confirm(texts.replace(name))) return texts.kept(given, name);
    } catch (error) {
      return texts.storageRefused(given);
    }
    let bytes;
    try { bytes = new Uint8Array(await file.arrayBuffer()); } catch (error) { return texts.unreadable(given); }
    const stored = await putStored(name, bytes);
    if (stored === diskFull) return texts.storageFull(given);
    if (stored !== 0) return texts.storageRefused(given);
    return texts.stored(name);
  }

  function storeFiles(files) {
    return queued(async () => {
      await runtimeReady;
      const lines = [];
      for (const file of files) lines.push(await storeUpload(file));
      status(lines);
      document.getElementById('screen').focus();
    });
  }
  upload.addEventListener('change', () => { storeFiles(Array.from(upload.files)); upload.value = ''; });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    storeFiles(Array.from(event.dataTransfer.files));
  });

  // --- The drawing -----------------------------------------------------------------------

  // The program hands over the grid (row by row) whenever it changed; the page keeps
  // it in its storage at most about once a second, and only after a change. Whether
  // it holds changes that no completed save or load has decides the question before
  // the page is left, and whether the next visit offers to restore it.
  const keepEveryMs = 1000;
  let unsavedChanges = false, programEnded = false;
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
    keeping = keeping.then(() => write(['page'], (page) => page.put(drawing, 'drawing'), 'relaxed')).then((code) => {
      if (code === 0) varnokeStats.drawingsKept++;
    });
  }
  // A tab put away or closed keeps what is waiting at once, as far as it gets.
  window.addEventListener('pagehide', () => { if (keepTimer !== null) { clearTimeout(keepTimer); keepTimer = null; keepDrawing(); } });

  window.addEventListener('beforeunload', (event) => {
    if (!unsavedChanges || programEnded) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The drawing kept by an earlier visit, offered beside the picture when it held
  // changes that no file has. Read before this visit keeps anything.
  let offered = null, restoreAsked = null;
  keeping = read(['page'], (page) => {
    const drawing = page.get('drawing');
    return () => drawing.result;
  }).then((drawing) => {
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

  // --- Start and end ---------------------------------------------------------------------

  const runtimeReady = new Promise((resolve) => {
    Module.preRun = (Module.preRun || []).concat([() => { FS.mkdir(folder); }]);
    Module.onRuntimeInitialized = resolve;
  });
  database().then(listFiles, () => status([texts.noStorage]));

  function ended() {
    programEnded = true;
    restoreOffer.hidden = true;
  }
  // What the page still has to store, before it is reloaded.
  function settled() { return Promise.all([pending, keeping]).catch(() => {}); }

  return { refreshFolder, keepFile, removeFile, drawingChanged, takeRestore, ended, settled };
})();
