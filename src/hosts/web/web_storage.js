// The page's storage, run ahead of the compiled program (emcc --pre-js): the
// program's folder kept in IndexedDB one file at a time, and the notice between the
// page's tabs when one of them stored or deleted a file. What the page shows of it
// (the file list, uploads, deletes) and the drawing it keeps are the page's own
// (apps/varnoke-web), through what this returns.
'use strict';

Module.varnokeStorage = (() => {
  // The program's folder, in the page's memory (the program's file root), as the
  // program names it when it starts (setFacts).
  let folder = null;
  // One database: 'files' holds each file's bytes by name, 'stamps' a mark that
  // changes with every write of it (so that bringing the folder up to date reads
  // only files that changed), 'page' what the page keeps of its own.
  const databaseName = 'varnoke';
  // The program's error codes by name (setFacts): a refused storage gives the program
  // "diskFull" for a full quota, "deviceIoError" for anything else.
  let errors = null;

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
      });
      opening.catch(() => { opening = null; });
    }
    return opening;
  }

  function codeFor(error) {
    return error && error.name === 'QuotaExceededError' ? errors.diskFull : errors.deviceIoError;
  }

  // Runs one read-write transaction over `stores`, filled in by `fill`; 0 once it
  // has committed, or the file error of its refusal. A save is finished only then:
  // a tab closed before leaves the store as it was, a single transaction being whole
  // or nothing.
  async function write(stores, fill, durability = 'strict') {
    let db;
    try { db = await database(); } catch (error) { return errors.deviceIoError; }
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

  // Names that are files of the folder: never a temporary (whose name starts as the
  // program's temporaries do, setFacts).
  let temporaryPrefix = null;
  function isFileName(name) {
    return name !== '' && name !== '.' && name !== '..' && !name.includes('/') && !name.startsWith(temporaryPrefix);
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
    const temporary = folder + '/' + temporaryPrefix + 'page';
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, folder + '/' + name);
  }

  // Before the program reads the folder: files that another tab stored, replaced or
  // deleted since come into the folder in memory (and go from it).
  async function refreshFolder(directory) {
    if (!isFolder(directory)) return errors.pathNotFound;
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
      return errors.deviceIoError;
    }
    for (const name of [...mirrored.keys()]) {
      if (changed.present.has(name)) continue;
      try { FS.unlink(folder + '/' + name); } catch (error) { /* gone already */ }
      mirrored.delete(name);
    }
    for (const file of changed.fetched) {
      if (!(file.bytes instanceof Uint8Array) || !isFileName(file.name)) continue;
      try { placeInFolder(file.name, file.bytes); } catch (error) { return errors.deviceIoError; }
      mirrored.set(file.name, file.stamp);
    }
    return 0;
  }

  // A file the program finished writing: its bytes (in `content`) are stored under
  // the name of `path` in one transaction, which has committed when this answers 0.
  async function keepFile(content, path) {
    const name = nameInFolder(path);
    if (name === null) return errors.pathNotFound;
    let bytes;
    try { bytes = FS.readFile(content); } catch (error) { return errors.deviceIoError; }
    const stamp = newStamp();
    const code = await putStored(name, bytes, stamp);
    if (code === 0) mirrored.set(name, stamp);
    return code;
  }

  // A file the program deletes leaves the store first.
  async function removeFile(path) {
    const name = nameInFolder(path);
    if (name === null) return errors.pathNotFound;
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

  // A tab that stored or deleted a file tells every tab of the page, itself
  // included, through `onFilesChanged`; the program's folder comes up to date when
  // the program reads it.
  const changeListeners = [];
  function onFilesChanged(listener) { changeListeners.push(listener); }
  function tellChanged() { for (const listener of changeListeners) listener(); }
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('varnoke-files') : null;
  if (channel !== null) channel.onmessage = tellChanged;
  function filesChanged() {
    if (channel !== null) channel.postMessage('changed');
    tellChanged();
  }

  // Every stored file, {name, bytes}, as one transaction read them.
  function storedFiles() {
    return read(['files'], (files) => {
      const names = files.getAllKeys(), contents = files.getAll();
      return () => names.result.map((name, i) => ({ name, bytes: contents.result[i] }));
    });
  }

  function isStored(name) {
    return read(['stamps'], (stamps) => {
      const mark = stamps.get(name);
      return () => mark.result !== undefined;
    });
  }

  // The page's own records ('page'): read, and kept (0, or the file error of a
  // refusal).
  function readRecord(key) {
    return read(['page'], (page) => {
      const record = page.get(key);
      return () => record.result;
    });
  }
  function keepRecord(key, value) { return write(['page'], (page) => page.put(value, key), 'relaxed'); }

  // --- Start ----------------------------------------------------------------------------

  // Resolves once the program has started and handed over its facts: it can be
  // called, and its folder is made.
  let started;
  const programReady = new Promise((resolve) => { started = resolve; });
  function setFacts(facts) {
    folder = facts.folder;
    errors = facts.errors;
    temporaryPrefix = facts.temporaryPrefix;
    started();
  }
  // Resolves once the storage is open, rejects when it cannot be.
  const opened = database();

  return {
    refreshFolder, keepFile, removeFile, putStored, deleteStored, isStored, storedFiles, onFilesChanged,
    readRecord, keepRecord, setFacts, programReady, opened, errorCodes: () => errors,
  };
})();
