#!/usr/bin/env bash
# Prints the graph of the program's libraries as CMake sees it (cmake --graphviz), in
# Graphviz's dot language: the logic's layers and the hosts, without the link checks,
# the tests and the options target. Usage: scripts/layer_graph.sh > docs/layers.dot
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
cat >"$build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "varnoke_layers")
set(GRAPHVIZ_EXECUTABLES OFF)
set(GRAPHVIZ_EXTERNAL_LIBS OFF)
set(GRAPHVIZ_INTERFACE_LIBS OFF)
set(GRAPHVIZ_UNKNOWN_LIBS OFF)
set(GRAPHVIZ_GENERATE_PER_TARGET OFF)
set(GRAPHVIZ_GENERATE_DEPENDERS OFF)
set(GRAPHVIZ_IGNORE_TARGETS "varnoke_options;varnoke_logic;.*_layer_check")
OPTIONS
cmake -S "$here" -B "$build" -DVARNOKE_TESTS=OFF -DVARNOKE_BENCH=OFF --graphviz="$build/layers.dot" >/dev/null
# The legend says nothing here: every node is a static library, every edge a link.
python3 - "$build/layers.dot" <<'FILTER'
import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r"subgraph clusterLegend \{.*?\n\}\n", "", text, flags=re.S)
print(text, end="")
FILTER
