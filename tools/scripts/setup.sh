# Shared by ./run and ./test: install what is missing, then configure and build into build/.
# Sourced, not run.

# What building and running need.
uac_packages=(cmake g++ make qt6-base-dev qt6-serialport-dev libgl-dev fonts-dejavu-core fonts-liberation2
    xvfb xauth gzip libsqlite3-dev)
# What the tests of the Debian package need besides: only ./test installs these.
uac_test_packages=(dpkg-dev lintian appstream desktop-file-utils man-db file)

# uac_install_missing [PACKAGE...]: installs what is missing of uac_packages and the packages
# named.
uac_install_missing() {
    local missing=()
    local pkg
    for pkg in "${uac_packages[@]}" "$@"; do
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

# uac_forget_foreign_build FOLDER: removes the build folder FOLDER when it was configured for
# the sources of another checkout (a copied clone), and says so. CMake refuses such a folder,
# and its objects and dependency records name the other checkout's files.
uac_forget_foreign_build() {
    local cache="$1/CMakeCache.txt"
    [ -f "$cache" ] || return 0
    local home
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    [ -n "$home" ] && [ "$home" -ef . ] && return 0
    echo "$1/ was configured for ${home:-another checkout}, not for $PWD: building it anew."
    rm -rf -- "$1"
}

# uac_build [TARGET...]: configures build/ and builds the targets named, or everything.
uac_build() {
    uac_build_in build "" "$@"
}

# uac_build_in FOLDER "OPTION..." [TARGET...]: the same in FOLDER, configured with the CMake
# options given (one word: space-separated, or empty).
uac_build_in() {
    local folder="$1" options=()
    read -ra options <<<"$2"
    shift 2
    uac_forget_foreign_build "$folder" || return 1
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null || return 1
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$folder" --parallel "$(nproc)" "${targets[@]}"
}

# uac_start_simulator FOLDER [ARGUMENT...]: starts the simulated device on COM1 in the port
# folder FOLDER, in the background (its process in uac_simulator_pid), and waits until the
# port is there. The arguments go to the simulator.
uac_start_simulator() {
    local folder="$1"
    shift
    mkdir -p "$folder"
    build/tools/devsim/uacurrent-devsim --dir "$folder" --port COM1 "$@" &
    uac_simulator_pid=$!
    local _
    for _ in $(seq 50); do
        [ -e "$folder/COM1" ] && return 0
        sleep 0.1
    done
}
