# A throwaway desktop for running the real app, shared by scripts/e2e and scripts/demo: a virtual
# screen with a window manager and an XEmbed tray host, and a private session bus with
# gnome-keyring, a notification server (dunst) that shows and logs every notification, and the accessibility bus (used only
# to find where things are on screen). Source after common.sh.
#
#   desktop_start DIR [notray]   screen, window manager, tray host (unless notray); logs and
#                                screenshots in DIR
#   session_start login|none     bus, keyring (with an unlocked default collection, or none at all)
#   session_stop                 ends the bus and everything on it
#   desktop_stop                 ends everything (the EXIT trap)

PACKAGES+=(xvfb openbox trayer dunst xdotool x11-utils x11-xserver-utils x11-apps netpbm
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0 gcr procps iproute2 qt6-wayland weston)

DESKTOP_PIDS=()
SESSION_PIDS=()
trap desktop_stop EXIT

# Polls a command until it succeeds: wait_until SECONDS WHAT COMMAND... Fails naming WHAT.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "timed out after ${seconds}s waiting for: $what" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Runs a program in the background with its output in DESKTOP_DIR/NAME.log; the pid is in $!.
background() {
    local name=$1
    shift
    "$@" >"$DESKTOP_DIR/$name.log" 2>&1 &
}

desktop_start() {
    DESKTOP_DIR=$1
    mkdir -p "$DESKTOP_DIR"

    # Xvfb picks a free display itself and writes its number once it accepts clients. Without
    # -noreset it would reset whenever its last client left, refusing whoever connects meanwhile.
    local displayfd=$DESKTOP_DIR/display
    rm -f "$displayfd"
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$displayfd" \
        >"$DESKTOP_DIR/xvfb.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    wait_until 10 "the virtual screen" test -s "$displayfd"
    export DISPLAY=:$(head -n1 "$displayfd")
    unset WAYLAND_DISPLAY
    wait_until 10 "the virtual screen to take clients" xdpyinfo

    background openbox openbox --sm-disable
    DESKTOP_PIDS+=($!)
    wait_until 10 "the window manager" window_manager_running
    # A plain backdrop, so windows and menus stand out in screenshots.
    xsetroot -solid "#3c4048"

    [ "${2:-}" = notray ] && return 0
    # The tray host sits in the top right corner and grows with the icons it holds.
    background trayer trayer --edge top --align right --widthtype request --height 28 \
        --SetDockType true --SetPartialStrut true --transparent false --tint 0x202020 \
        --expand true --iconspacing 4
    DESKTOP_PIDS+=($!)
    wait_until 10 "the tray host" tray_host_running
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# An XEmbed tray host owns the selection named after the screen.
tray_host_running() {
    /usr/bin/python3 - <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PY
}

# A private session bus for one run of the app. "login" gives the keyring an unlocked default
# collection (a signed-in desktop); "none" starts the keyring with no collection at all, so that
# storing a secret asks the prompter to create one.
session_start() {
    local keyring=$1
    SESSION_DIR=$(mktemp -d "$DESKTOP_DIR/session.XXXX")
    mkdir -p "$SESSION_DIR/runtime" "$SESSION_DIR/keyrings"
    chmod 700 "$SESSION_DIR/runtime"
    export XDG_RUNTIME_DIR=$SESSION_DIR/runtime

    rm -f "$SESSION_DIR/bus-address"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address=3 3>"$SESSION_DIR/bus-address" >"$SESSION_DIR/dbus.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_until 10 "the session bus" test -s "$SESSION_DIR/bus-address"
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$SESSION_DIR/bus-address")

    local keyring_env=(env XDG_DATA_HOME="$SESSION_DIR/keyrings")
    if [ "$keyring" = login ]; then
        "${keyring_env[@]}" gnome-keyring-daemon --foreground --unlock --components=secrets \
            <<<"" >"$SESSION_DIR/keyring.log" 2>&1 &
    else
        "${keyring_env[@]}" gnome-keyring-daemon --foreground --components=secrets \
            </dev/null >"$SESSION_DIR/keyring.log" 2>&1 &
    fi
    SESSION_PIDS+=($!)
    # Until the daemon owns the name, the bus would start a second, locked one for the app.
    wait_until 10 "gnome-keyring on the session bus" bus_has org.freedesktop.secrets

    start_notification_server
}

# dunst draws each notification on the screen and, through its script hook, appends
# "app<TAB>summary<TAB>body" to ORLUNE_NOTIFICATION_LOG.
start_notification_server() {
    export ORLUNE_NOTIFICATION_LOG=$SESSION_DIR/notifications.log
    : >"$ORLUNE_NOTIFICATION_LOG"
    cat >"$SESSION_DIR/notified" <<'SH'
#!/bin/sh
printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$ORLUNE_NOTIFICATION_LOG"
SH
    chmod +x "$SESSION_DIR/notified"
    cat >"$SESSION_DIR/dunstrc" <<CONF
[global]
    monitor = 0
    follow = none
    width = 340
    height = 120
    origin = top-right
    offset = 12x40
    font = Sans 10
    padding = 10
    horizontal_padding = 12
    frame_width = 1
    frame_color = "#3a3a40"
    separator_color = frame
    format = "<b>%s</b>\n%b"
    background = "#1e1e22"
    foreground = "#f2f2f2"
    show_indicators = no

[urgency_low]
    timeout = 30
[urgency_normal]
    timeout = 30
[urgency_critical]
    timeout = 30

[log]
    summary = "*"
    script = $SESSION_DIR/notified
CONF
    dunst -config "$SESSION_DIR/dunstrc" >"$SESSION_DIR/dunst.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_until 10 "the notification server" bus_has org.freedesktop.Notifications
}

bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q "boolean true"
}

# Processes the bus started on demand (the prompter, the accessibility bus) are its children or
# grandchildren; ending the bus and then them by their parent keeps the next session clean.
session_stop() {
    local pid
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${SESSION_PIDS[i]}
        kill_tree "$pid"
    done
    SESSION_PIDS=()
}

# Ends a process and its descendants, children first named while the parent still holds them.
kill_tree() {
    local pid=$1 child
    for child in $(pgrep -P "$pid" || true); do
        kill_tree "$child"
    done
    kill "$pid" 2>/dev/null || true
}

desktop_stop() {
    session_stop
    local pid
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${DESKTOP_PIDS[i]}
        kill_tree "$pid"
    done
    DESKTOP_PIDS=()
    wait 2>/dev/null || true
}

# Saves the whole screen as DIR/NAME.png. xwd walks the window tree and fails with BadWindow when
# a window (a notification, a menu) closes while it does, so it gets a few tries.
shot() {
    local try
    for try in 1 2 3; do
        if xwd -root -silent >"$SHOTS/$1.xwd" 2>/dev/null; then
            xwdtopnm <"$SHOTS/$1.xwd" 2>/dev/null | pnmtopng >"$SHOTS/$1.png" 2>/dev/null
            rm -f "$SHOTS/$1.xwd"
            return
        fi
        sleep 0.3
    done
    rm -f "$SHOTS/$1.xwd"
    return 1
}

# A home folder for the app: the stand-in companion, the sync launcher and the app on PATH (in
# DIR/bin, where the companion finds the programs its login and schedule files name),
# and a small Messages-shaped database so that the disk-access probe finds access granted; with
# "no-messages" the home has no ~/Library at all, as on most Linux desktops.
#   app_home DIR BUILD [no-messages]    then HOME=DIR/home and PATH starts with DIR/bin
app_home() {
    local dir=$1 build=$2
    mkdir -p "$dir/home" "$dir/bin"
    ln -sf "$ROOT/tools/companion/bin/orlune-mcp.js" "$dir/bin/orlune-mcp"
    ln -sf "$build/src/launcher/orlune-sync" "$dir/bin/orlune-sync"
    ln -sf "$build/src/app/Orlune" "$dir/bin/Orlune"
    [ "${3:-}" = no-messages ] || /usr/bin/python3 - "$dir/home/Library/Messages/chat.db" <<'PY'
import os, sqlite3, sys
path = sys.argv[1]
os.makedirs(os.path.dirname(path), exist_ok=True)
if not os.path.exists(path):
    db = sqlite3.connect(path)
    db.executescript("""
        CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT);
        CREATE TABLE message (ROWID INTEGER PRIMARY KEY, text TEXT, date INTEGER);
        INSERT INTO chat (guid) VALUES ('teo'), ('studio');
        INSERT INTO message (text, date) VALUES ('saturday run?', 786000000000000000);
    """)
    db.commit()
PY
    export HOME=$dir/home
    export PATH=$dir/bin:$PATH
    # Everything the app keeps goes under that home.
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
}

# The port of the service origin a build was configured with.
origin_port() {
    local origin
    origin=$(sed -n 's/^ORLUNE_SERVICE_ORIGIN:STRING=//p' "$1/CMakeCache.txt")
    case $origin in
    http://127.0.0.1:* | http://localhost:*) echo "${origin##*:}" ;;
    *)
        echo "the build at $1 talks to '$origin', not to a stand-in service on this machine" >&2
        return 1
        ;;
    esac
}

# Starts the stand-in service on PORT and waits until it listens; stops with a clear message when
# it cannot, so the app never talks to whatever else holds that port. The pid is in SERVICE_PID.
#   start_service BUILD PORT DATA_DIR LOG
start_service() {
    local build=$1 port=$2 data=$3 log=$4
    mkdir -p "$data"
    "$build/tools/dev-service/orlune-dev-service" --port "$port" --data "$data" >"$log" 2>&1 &
    SERVICE_PID=$!
    DESKTOP_PIDS+=("$SERVICE_PID")
    local deadline=$((SECONDS + 20))
    until grep -qs "listening on" "$log"; do
        if ! kill -0 "$SERVICE_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "The stand-in service could not listen on 127.0.0.1:$port:" >&2
            sed 's/^/  /' "$log" >&2
            echo "Something else holds port $port (see: ss -ltnp 'sport = :$port'); stop it and try again." >&2
            return 1
        fi
        sleep 0.1
    done
}

# A notification is on the screen (dunst maps its window while it shows any).
notification_shown() {
    local window
    for window in $(xdotool search --classname '^Dunst$' 2>/dev/null || true); do
        xwininfo -id "$window" | grep -q "IsViewable" && return 0
    done
    return 1
}

# A Wayland screen beside the X one: a headless weston, ended with the session (session_stop).
# Its headless backend has no seat, so no keyboard or pointer: nothing can be typed or clicked.
#   wayland_start     then WAYLAND_DISPLAY names its socket
wayland_start() {
    local dir
    dir=$(mktemp -d "$DESKTOP_DIR/wayland.XXXX")
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    XDG_RUNTIME_DIR=$dir/runtime weston --backend=headless-backend.so --socket=wayland-0 \
        --idle-time=0 --width=1280 --height=900 >"$dir/weston.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_until 10 "weston" test -S "$dir/runtime/wayland-0"
    export WAYLAND_DISPLAY=$dir/runtime/wayland-0
}

# The stand-in StatusNotifierItem tray host (scripts/lib/sni-host) on the session bus.
sni_host_start() {
    "$ROOT/scripts/lib/sni-host" >"$SESSION_DIR/sni-host.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_until 10 "the StatusNotifierItem host" bus_has org.kde.StatusNotifierWatcher
}
