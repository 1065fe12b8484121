// The counted fault hook.
#include "support/counted_fault.h"

// Builds a hook that counts in the caller's CountedFault: with `which` 2 and `times` 3, calls 2, 3
// and 4 fail.
FileFaultHook faultAt(CountedFault& fault) {
  return [&fault](FileOperation operation, std::string_view) {
    if (operation != fault.kind) return 0;
    if (fault.failed > 0) {
      if (fault.failed == fault.times) return 0;
      ++fault.failed;
      return fault.code;
    }
    if (++fault.seen != fault.which) return 0;
    fault.failed = 1;
    return fault.code;
  };
}
