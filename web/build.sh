#!/usr/bin/env bash
# The browser build, run by `./deepwake web` once the Debian packages are in
# place: fetches the source of SDL2, SDL2_image, SDL2_ttf and FreeType from
# Debian, builds the game with emscripten into build/web/ and prints its sizes.
#
#   web/build.sh           build build/web/
#   web/build.sh --serve   build, then serve build/web/ on 127.0.0.1 (PORT, default 8000)
#   web/build.sh --test    build, then run the browser test (web/test/browser_test.mjs)
set -euo pipefail

ROOT="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
readonly ROOT
readonly DEPS="${ROOT}/build/web-deps"
readonly SITE="${ROOT}/build/web"
# Debian's source packages that the browser build compiles (web/cmake/web_libraries.cmake).
readonly SOURCE_PACKAGES=(libsdl2 libsdl2-image libsdl2-ttf freetype)
readonly SOURCE_TREES=("libsdl2-2.*" "libsdl2-image-2.*" "libsdl2-ttf-2.*" "freetype-2.*")
readonly ARCHIVE_KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

say() { printf 'deepwake web: %s\n' "$*"; }
die() { printf 'deepwake web: error: %s\n' "$*" >&2; exit 1; }

have_sources() {
  local tree
  for tree in "${SOURCE_TREES[@]}"; do
    compgen -G "${DEPS}/src/${tree}/" >/dev/null || return 1
  done
}

# The archive and suite that the installed SDL2 comes from, as "URI SUITE".
debian_suite() {
  apt-cache policy libsdl2-2.0-0 |
    awk '$2 ~ /^https?:\/\// && $NF == "Packages" { split($3, part, "/"); print $2, part[1]; exit }'
}

# Downloads and unpacks the source packages with apt, using a source list and
# package lists of its own under build/web-deps/apt, so the machine's apt setup
# is left as it is. apt checks the Sources index against the signature of
# Debian's archive key and every downloaded file against that index.
fetch_sources() {
  if have_sources; then
    say "Debian sources already in build/web-deps/src"
    return 0
  fi
  [[ -r "${ARCHIVE_KEYRING}" ]] || die "Debian's archive keyring ${ARCHIVE_KEYRING} is missing (debian-archive-keyring)"
  local suite
  suite="$(debian_suite)"
  [[ -n "${suite}" ]] || die "cannot tell which Debian archive libsdl2-2.0-0 comes from (apt-cache policy libsdl2-2.0-0)"
  local apt="${DEPS}/apt"
  rm -rf "${DEPS}/src" "${apt}"
  mkdir -p "${apt}/lists/partial" "${apt}/cache/archives/partial" "${apt}/parts" "${DEPS}/src"
  printf 'deb-src [signed-by=%s] %s main\n' "${ARCHIVE_KEYRING}" "${suite}" >"${apt}/sources.list"
  local options=(
    -o "Dir::Etc::SourceList=${apt}/sources.list" -o "Dir::Etc::SourceParts=${apt}/parts"
    -o "Dir::State::Lists=${apt}/lists" -o "Dir::Cache=${apt}/cache" -o Debug::NoLocking=1
  )
  say "fetching Debian's source packages (${SOURCE_PACKAGES[*]}) from ${suite}"
  if ! apt-get "${options[@]}" update >"${apt}/update.log" 2>&1; then
    cat "${apt}/update.log" >&2
    die "apt-get update of the source list failed"
  fi
  if ! (cd "${DEPS}/src" && apt-get "${options[@]}" source "${SOURCE_PACKAGES[@]}") >"${apt}/source.log" 2>&1; then
    cat "${apt}/source.log" >&2
    die "apt-get source failed"
  fi
  have_sources || die "apt-get source did not unpack ${SOURCE_TREES[*]} into build/web-deps/src"
  rm -f "${DEPS}"/src/*.tar.* "${DEPS}"/src/*.asc
}

# Debian's emscripten needs Debian's acorn module, wherever node comes from, and its own
# prebuilt library cache (EM_CACHE elsewhere would make it rebuild, which it cannot).
set_up_emscripten() {
  local acorn
  acorn="$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn$' || true)"
  [[ -n "${acorn}" ]] || die "the node-acorn package is missing (it comes with emscripten)"
  export NODE_PATH="$(dirname "${acorn}")${NODE_PATH:+:${NODE_PATH}}"
  unset EM_CACHE
}

# Prints each file's size, raw and gzipped, as the README quotes them.
print_sizes() {
  local file raw zipped
  say "sizes (raw / gzip -9):"
  for file in deepwake.wasm deepwake.js deepwake.data; do
    raw="$(stat -c %s "${SITE}/${file}")"
    zipped="$(gzip -9 -c "${SITE}/${file}" | wc -c)"
    printf '  %-14s %8d bytes (%4d KiB)  / %8d bytes (%4d KiB)\n' "${file}" "${raw}" $((raw / 1024)) \
      "${zipped}" $((zipped / 1024))
  done
}

build_game() {
  fetch_sources
  set_up_emscripten
  cd "${ROOT}"
  say "configuring (web)"
  cmake --preset web -DDW_WEB_SOURCES="${DEPS}/src" >"${DEPS}/configure.log" 2>&1 || { cat "${DEPS}/configure.log" >&2; die "configuring failed"; }
  say "building (web)"
  cmake --build --preset web -j "$(nproc)"
  say "built ${SITE#"${ROOT}/"}/"
  print_sizes
}

# The browser test drives Debian's chromium through puppeteer-core, installed
# from web/package-lock.json (exact versions and their checksums); package
# scripts are not run.
run_browser_test() {
  cd "${ROOT}/web"
  if [[ ! -d node_modules/puppeteer-core ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
    say "installing puppeteer-core (npm ci)"
    npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
  fi
  cd "${ROOT}"
  say "browser test"
  node web/test/browser_test.mjs "${SITE}" "${ROOT}/build/web-test"
}

main() {
  local mode=build
  case "${1:-}" in
    "") ;;
    --serve) mode=serve ;;
    --test) mode=test ;;
    *) die "unknown option '$1' (use --serve or --test)" ;;
  esac
  build_game
  case "${mode}" in
    serve) exec node "${ROOT}/web/serve.mjs" --port "${PORT:-8000}" "${SITE}" ;;
    test) run_browser_test ;;
    build) ;;
  esac
}

main "$@"
