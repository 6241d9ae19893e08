# Sourced by ./play and ./test: the environment the builds need.
# Debian's Emscripten runs its JavaScript optimiser on the machine's Node.js, which finds Debian's
# acorn only through NODE_PATH.
acorn_dir=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
if [ -n "$acorn_dir" ]; then
  NODE_PATH=$(dirname "$(dirname "$acorn_dir")")
  export NODE_PATH
fi
JOBS=$(nproc 2>/dev/null || echo 2)
export JOBS
