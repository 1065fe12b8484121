// How GoogleTest names a parameterised test's case in its output and its failures:
// by the case's `name`. GoogleTest finds a PrintTo in the case type's own namespace,
// so a suite brings this one into its unnamed namespace once:
//   using caseNames::PrintTo;
// A case printed otherwise keeps a PrintTo of its own, which is chosen before this.
#pragma once

#include <ostream>

namespace caseNames {

template <class Case>
  requires requires(const Case& c, std::ostream& os) { os << c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace caseNames
