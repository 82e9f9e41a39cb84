# Shared by ./run and ./test: install what is missing, then configure and build into build/.
# Sourced, not run.

uac_packages=(cmake g++ make qt6-base-dev qt6-serialport-dev libgl-dev fonts-dejavu-core fonts-liberation2
    xvfb xauth dpkg-dev lintian appstream desktop-file-utils man-db gzip file)

uac_install_missing() {
    local missing=()
    local pkg
    for pkg in "${uac_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# uac_build [TARGET...]: configures build/ and builds the targets named, or everything.
uac_build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build build --parallel "$(nproc)" "${targets[@]}"
}
