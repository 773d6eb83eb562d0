# Drives the real app with X input, shared by scripts/e2e and scripts/demo. Source after
# desktop.sh. The caller defines fail MESSAGE (report and leave) and sets APP to the executable.
# Controls are found by name through the accessibility bus (scripts/lib/ui-probe); every click
# and key is a real X event from xdotool.

# An app whose main thread is stuck would stall every question to it; none may take long.
probe() { timeout 10 "$ROOT/scripts/lib/ui-probe" "$@"; }

# Waits for a condition (wait_until), failing the caller's step when it does not come.
expect() {
    local seconds=$1 what=$2
    shift 2
    wait_until "$seconds" "$what" "$@" 2>/dev/null || fail "timed out after ${seconds}s waiting for: $what"
}

# Starts the app with its output in LOG; the pid is in APP_PID. OPTIONS are added to the
# sanitizer's.
#   launch LOG [OPTIONS]
launch() {
    APP_LOG=$1
    local extra=${2:+:$2}
    # libxkbcommon reads the X keymap's names with strndup from counted, unterminated buffers,
    # which strict string checks report as an overflow; everything else stays checked.
    ASAN_OPTIONS=${ASAN_OPTIONS/strict_string_checks=1/strict_string_checks=0}$extra \
        QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$APP" >"$APP_LOG" 2>&1 &
    APP_PID=$!
    expect 30 "the app's icon in the tray" tray_point
}

# The centre of the app's icon in the tray host, as "X Y"; fails while there is none.
tray_point() {
    local panel
    panel=$(xdotool search --classname '^panel$' | head -n1)
    [ -n "$panel" ] || return 1
    # A line such as: 0x800006 "Orlune": ("Orlune" "Orlune")  22x26+0+0  +1257+1
    xwininfo -tree -id "$panel" | awk '/\("Orlune" "Orlune"\)/ {
        split($(NF - 1), size, /[x+]/); split($NF, at, /\+/)
        print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); found = 1; exit }
        END { exit !found }'
}
showing() { probe showing "$@"; }
click_at() {
    # --sync waits for the pointer to move, which it never does when it is there already (then
    # xdotool gives up only after 15 s).
    if [ "$(xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/p')" != "$1 $2" ]; then
        xdotool mousemove --sync "$1" "$2"
    fi
    xdotool click 1
}
# The app's windows that the window manager manages: its tray icon, also a window titled
# "Orlune", is not one of them and can never be made active.
app_windows() {
    local managed window
    managed=$(xprop -root _NET_CLIENT_LIST)
    for window in $(xdotool search --onlyvisible --pid "$APP_PID" --name '^Orlune$'); do
        if grep -qiw "$(printf '0x%x' "$window")" <<<"$managed"; then
            echo "$window"
        fi
    done
}
# Clicks the showing control NAME (optionally of ROLE), waiting for it first.
click() {
    expect 15 "'$1' on screen" showing "$@"
    local point
    point=$(probe point "$@") || fail "'$1' went away before the click"
    # shellcheck disable=SC2086
    click_at $point
}
type_text() { xdotool type --delay 20 "$1"; }

# Opens the tray menu with a click on the icon and chooses ITEM with a click; SHOT names a
# screenshot of the open menu.
menu() {
    local item=$1 shot_name=${2:-} point items line
    point=$(tray_point) || fail "no icon in the tray"
    # shellcheck disable=SC2086
    click_at $point
    local deadline=$((SECONDS + 10))
    until items=$(probe menu) && [ -n "$items" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after 10s waiting for: the tray menu"
    done
    [ -n "$shot_name" ] && shot "$shot_name"
    line=$(awk -F'\t' -v item="$item" '$1 == item' <<<"$items")
    if [[ $line != *$'\t'enabled ]]; then
        xdotool key Escape
        fail "the tray menu has no enabled '$item'; it shows: $(cut -f1 <<<"$items" | paste -sd'|')"
    fi
    point=$(cut -f2 <<<"$line")
    # shellcheck disable=SC2086
    click_at $point
}
not() { ! "$@"; }

# Signs in through the sign-in window: the address, then the code the service printed in its
# log, then Verify. SHOT names a screenshot taken with the code typed in.
#   sign_in EMAIL SERVICE_LOG SHOT
sign_in() {
    local email=$1 log=$2 code sent
    sent=$(codes_sent "$email" "$log")
    click "Email address"
    type_text "$email"
    click "Send code"
    expect 15 "the service to send a code" more_codes_sent "$email" "$log" "$sent"
    code=$(sed -n "s/^code for $email: //p" "$log" | tail -n1)
    click "Six-digit code"
    type_text "$code"
    shot "$3"
    click "Verify"
}

codes_sent() { grep -c "^code for $1:" "$2" || true; }
more_codes_sent() { [ "$(codes_sent "$1" "$2")" -gt "$3" ]; }

# Quits with the tray menu and expects a clean exit.
quit_app() {
    menu "Quit Orlune"
    expect 20 "the app to quit" not kill -0 "$APP_PID"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" -eq 0 ] || fail "the app exited with status $status"
}
