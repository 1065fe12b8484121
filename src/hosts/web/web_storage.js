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

  // The connection, opened when first needed and opened anew when the browser has
  // closed it (the site's data cleared, or evicted) or a later version of the page
  // wants the database. Every tab is told when it had to be opened anew, since what
  // was stored may be gone.
  let opening = null;
  function database() {
    if (opening === null) {
      // An open that the browser aborts as it clears the site's data is asked once
      // more: that one waits until the clearing is done.
      const attempt = openDatabase().catch((error) => {
        if (error && error.name === 'AbortError') return openDatabase();
        throw error;
      });
      opening = attempt;
      attempt.then((db) => {
        const letGo = () => {
          if (opening === attempt) opening = null;
        };
        // A later version of the page wants the database: this one lets go.
        db.onversionchange = () => { db.close(); letGo(); };
        // The browser closed the connection: the next step opens it anew, and every
        // list is made again, as what was stored may be gone.
        db.onclose = () => { letGo(); tellLost(); };
      }, () => { if (opening === attempt) opening = null; });
    }
    return opening;
  }
  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(databaseName, 1);
      request.onupgradeneeded = () => {
        for (const store of ['files', 'stamps', 'page']) request.result.createObjectStore(store);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the page\'s storage is held by another tab'));
    });
  }
  // Drops the connection `db` after a step failed on it, so that the next one opens
  // the database anew.
  async function dropConnection(db) {
    if (opening !== null && await opening.catch(() => null) === db) opening = null;
    try { db.close(); } catch (error) { /* closed already */ }
  }

  function isQuota(error) { return !!error && error.name === 'QuotaExceededError'; }

  // One transaction over `stores` in `mode`: `start` makes its requests and returns
  // a function that gives its result once the transaction has completed. Answers
  // {done: true, result}, or {done: false, error} for a refusal. A read-write step is
  // finished only once it has committed: a tab closed before leaves the store as it
  // was, a single transaction being whole or nothing.
  async function runOnce(db, stores, mode, start, durability) {
    return new Promise((resolve) => {
      let transaction = null;
      try {
        transaction = db.transaction(stores, mode, { durability });
        const result = start(...stores.map((store) => transaction.objectStore(store)));
        transaction.oncomplete = () => resolve({ done: true, result: typeof result === 'function' ? result() : undefined });
        transaction.onabort = () => resolve({ done: false, error: transaction.error });
      } catch (error) {
        if (transaction !== null) try { transaction.abort(); } catch (ignored) { /* ended already */ }
        resolve({ done: false, error });
      }
    });
  }
  // The same, run once more on a connection opened anew when it failed for any
  // reason but a full quota: a connection the browser closed (the site's data
  // cleared while the page runs) fails every step until it is opened again. A step
  // run again after it was refused is refused again, and only the first try can
  // have changed anything, since a refused transaction changes nothing.
  async function transact(stores, mode, start, durability = 'strict') {
    for (let attempt = 0; ; ++attempt) {
      let db;
      try { db = await database(); } catch (error) { return { done: false, error }; }
      const outcome = await runOnce(db, stores, mode, start, durability);
      // Opened anew, the store may hold less than before: every list is made again.
      if (attempt === 1 && outcome.done) tellLost();
      if (outcome.done || isQuota(outcome.error) || attempt === 1) return outcome;
      await dropConnection(db);
    }
  }
  // The file error of a refused step: a full quota, or anything else.
  function codeOf(outcome) {
    if (outcome.done) return 0;
    return isQuota(outcome.error) ? errors.diskFull : errors.deviceIoError;
  }

  // A read-write step: 0 once it has committed, or the file error of its refusal.
  async function write(stores, fill, durability = 'strict') {
    return codeOf(await transact(stores, 'readwrite', fill, durability));
  }
  // A read-only step: its result, or a rejection.
  async function read(stores, start) {
    const outcome = await transact(stores, 'readonly', start);
    if (!outcome.done) throw outcome.error || new Error('the page\'s storage refused a read');
    return outcome.result;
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

  // What is stored is what the 'files' store holds; a file's stamp only marks its
  // writes. Its version, by which a step checks that the file it asked about is the
  // one stored: null when no such file is stored, else its stamp ('' for a file that
  // has none).
  function versionOf(present, stamp) { return present ? (stamp === undefined ? '' : stamp) : null; }
  // The stamps of `names` from one transaction's stamps.getAllKeys() and getAll().
  function stampsOf(keys, marks) { return new Map(keys.result.map((name, i) => [name, marks.result[i]])); }

  // Before the program reads the folder: files that another tab stored, replaced or
  // deleted since come into the folder in memory (and go from it). A file without a
  // stamp is read every time.
  async function refreshFolder(directory) {
    if (!isFolder(directory)) return errors.pathNotFound;
    let changed;
    try {
      changed = await read(['files', 'stamps'], (files, stamps) => {
        const names = files.getAllKeys(), markNames = stamps.getAllKeys(), marks = stamps.getAll();
        const fetched = [];
        // Requests of one transaction answer in order: the names are known by now.
        marks.onsuccess = () => {
          const stampOf = stampsOf(markNames, marks);
          for (const name of names.result) {
            const version = versionOf(true, stampOf.get(name));
            if (version !== '' && mirrored.get(name) === version) continue;
            const bytes = files.get(name);
            bytes.onsuccess = () => fetched.push({ name, version, bytes: bytes.result });
          }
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
      mirrored.set(file.name, file.version);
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
    const code = await putStored(name, bytes, { stamp });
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

  // What a step that checks the version it asked about answers when another version
  // is stored by then (a number that is no file error).
  const changed = -1;

  // The file `name` stored or deleted by `change`, in a transaction of its own over
  // both stores: with `expected` (a version), only when the stored file is still
  // that version, the check and the change being one transaction. 0 once it has
  // committed and every tab is told, `changed`, or the file error it met.
  async function changeStored(name, expected, change) {
    const outcome = await transact(['files', 'stamps'], 'readwrite', (files, stamps) => {
      if (expected === undefined) {
        change(files, stamps);
        return () => true;
      }
      let done = false;
      const present = files.getKey(name), stamp = stamps.get(name);
      stamp.onsuccess = () => {
        if (versionOf(present.result !== undefined, stamp.result) !== expected) return;
        change(files, stamps);
        done = true;
      };
      return () => done;
    });
    if (!outcome.done) return codeOf(outcome);
    if (!outcome.result) return changed;
    filesChanged();
    return 0;
  }
  function putStored(name, bytes, { stamp = newStamp(), expected } = {}) {
    return changeStored(name, expected, (files, stamps) => {
      files.put(bytes, name);
      stamps.put(stamp, name);
    });
  }
  function deleteStored(name, expected) {
    return changeStored(name, expected, (files, stamps) => {
      files.delete(name);
      stamps.delete(name);
    });
  }

  // --- Between tabs ----------------------------------------------------------------

  // A tab that stored or deleted a file tells every tab of the page, itself
  // included, through `onFilesChanged`; the program's folder comes up to date when
  // the program reads it. While `task` of `withNoticesHeld` runs, the changes it
  // makes are told once, at its end, so that a batch of files is listed once.
  const changeListeners = [];
  function onFilesChanged(listener) { changeListeners.push(listener); }
  function tellChanged() { for (const listener of changeListeners) listener(); }
  // The storage found emptied under the page (its connection closed by the browser,
  // or a step that failed on it): what any tab stored may be gone, the page's own
  // records too, so that `onStorageLost` listeners keep theirs anew.
  const lostListeners = [];
  function onStorageLost(listener) { lostListeners.push(listener); }
  function tellLost() {
    tellChanged();
    for (const listener of lostListeners) listener();
  }
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('varnoke-files') : null;
  if (channel !== null) channel.onmessage = tellChanged;
  let held = 0, heldChange = false;
  function filesChanged() {
    if (held > 0) {
      heldChange = true;
      return;
    }
    if (channel !== null) channel.postMessage('changed');
    tellChanged();
  }
  async function withNoticesHeld(task) {
    ++held;
    try {
      return await task();
    } finally {
      if (--held === 0 && heldChange) {
        heldChange = false;
        filesChanged();
      }
    }
  }

  // Every stored file, {name, bytes, version}, as one transaction read them.
  function storedFiles() {
    return read(['files', 'stamps'], (files, stamps) => {
      const names = files.getAllKeys(), contents = files.getAll(), markNames = stamps.getAllKeys(), marks = stamps.getAll();
      return () => {
        const stampOf = stampsOf(markNames, marks);
        return names.result.map((name, i) => ({ name, bytes: contents.result[i], version: versionOf(true, stampOf.get(name)) }));
      };
    });
  }

  // The version of the file `name` stored now (null: none).
  function storedVersion(name) {
    return read(['files', 'stamps'], (files, stamps) => {
      const present = files.getKey(name), stamp = stamps.get(name);
      return () => versionOf(present.result !== undefined, stamp.result);
    });
  }

  // The page's own records ('page'): every one of them, {key, value}; one kept or
  // dropped (0, or the file error of a refusal).
  function readRecords() {
    return read(['page'], (page) => {
      const keys = page.getAllKeys(), values = page.getAll();
      return () => keys.result.map((key, i) => ({ key, value: values.result[i] }));
    });
  }
  function keepRecord(key, value) { return write(['page'], (page) => page.put(value, key), 'relaxed'); }
  function dropRecord(key) { return write(['page'], (page) => page.delete(key), 'relaxed'); }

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
    refreshFolder, keepFile, removeFile, putStored, deleteStored, storedVersion, storedFiles, onFilesChanged,
    onStorageLost, withNoticesHeld, readRecords, keepRecord, dropRecord, setFacts, programReady, opened, changed,
    errorCodes: () => errors,
  };
})();
