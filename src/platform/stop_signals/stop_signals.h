// The stop signals, SIGINT, SIGTERM and SIGHUP, as every program of Varnoke takes
// them: the process ends with exit status 128 + the signal and leaves no half-written
// file behind (every unfinished save dropped, the file it was to replace as it was).
// A stop signal the program was started ignoring (nohup's SIGHUP, a background job's
// SIGINT) stays ignored, as whoever started it asked.
#pragma once

// Cleanup of a program's own that must run before the process ends at once (a
// terminal put back, a scratch directory removed): async-signal-safe, since it runs
// in a signal handler or on another thread.
using StopCleanup = void (*)();

// Ends the process in the handler, on the thread the signal interrupts: unfinished
// saves dropped, `cleanup` run, exit. For a program without waits of its own to
// wake (the converter); a handler that interrupts the file services meets no save
// half recorded.
void endAtStopSignals(StopCleanup cleanup);

// Takes the stop signals on a watcher thread instead of a handler, for a program that
// must stop on its main thread with the ordinary calls that are not signal-safe: the
// process blocks them (in the calling thread and every thread started after it), and
// the watcher records the signal, makes stopSignalWakeFd() readable and calls `wake`,
// which must end the main thread's waits; the main thread sees pendingStopSignal()
// and calls endForStopSignal(). Should it not get there within a few seconds (stuck
// in a slow write, say), the watcher drops the unfinished saves itself, runs
// `cleanup` and ends the process.
//
// holdStopSignals() blocks them alone, first in main, before any thread starts; a
// signal that comes before the watcher starts waits for it. (A program with a
// thread pays for locking on every stdio call: libraries that read files with getc
// at start-up, such as Xlib's compose table, run several times faster before it.)
// watchStopSignals() holds them too, if that has not been done, and starts the
// watcher once.
void holdStopSignals();
void watchStopSignals(void (*wake)(), StopCleanup cleanup);
int pendingStopSignal();   // 0 while none has come
int stopSignalWakeFd();    // readable once a signal has come (-1 before the watcher)
// On the main thread, once the program has put away what it holds: abandons the
// files still open (an unfinished save's target stays as it was), flushes standard
// output and ends the process with 128 + the signal.
[[noreturn]] void endForStopSignal(int signal);
