// A fault hook for tests: fails the k-th host operation of one kind.
#pragma once

#include "platform/files/files.h"

// Fails the `which`-th operation of `kind` (counted from 1) with `code`, `times`
// times in a row.
struct CountedFault {
  FileOperation kind;
  int which;
  int code;
  int times = 1;
  int seen = 0;
  int failed = 0;
};

// The hook that carries out `fault`, which must outlive it.
FileFaultHook faultAt(CountedFault& fault);
