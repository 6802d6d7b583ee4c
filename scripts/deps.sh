# Sourced by ./run and ./test: installs the Debian packages the build needs,
# only when one is missing, then configures the build folder once.
# qt6-translations-l10n: Qt's own texts (dialogs, context menus) in French;
# fonts-komatuna: the smallest font with the circled ideograph of rank "-㊍"
# (U+328D; check with fc-list ':charset=328d'); ripgrep: the benchmarks'
# folder-wide search to compare with.
MEROVANT_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libcurl4-openssl-dev libmuparser-dev apache2-utils fonts-noto-core fonts-symbola fonts-komatuna
  python3-aiosmtpd openssl libbenchmark-dev ripgrep xvfb xauth gdal-bin openbox xdotool x11-utils)

merovant_ensure_packages() {
  local missing=()
  for p in "${MEROVANT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root with:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
}

merovant_build() {
  local root="$1"
  if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  # Qt's moc step does not notice source files that a re-glob has just added:
  # make it look again (it only regenerates what changed).
  find "$root/build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  cmake --build "$root/build" "${@:2}"
}
