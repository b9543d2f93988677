#!/bin/sh
# velmor links nothing of the demo's pilot: no symbol of its namespace. velmor-demo, which does
# link it, shows that the search finds them.
#   no_pilot_symbols.sh <velmor> <velmor-demo>
set -eu
symbols=$(nm -C "$1") || { echo "nm could not read $1" >&2; exit 1; }
in_program=$(printf '%s\n' "$symbols" | grep -c 'velmor::demopilot::' || true)
in_demo=$(nm -C "$2" | grep -c 'velmor::demopilot::' || true)
if [ "$in_demo" -eq 0 ]; then
  echo "no pilot symbol found in $2 either: the search is wrong" >&2
  exit 1
fi
if [ "$in_program" -ne 0 ]; then
  echo "$1 holds $in_program symbols of the demo's pilot:" >&2
  printf '%s\n' "$symbols" | grep 'velmor::demopilot::' | head -20 >&2
  exit 1
fi
echo "$1: no pilot symbol ($in_demo in $2)"
