# Shared by the real-window test scripts (sourced): polling, and a virtual X
# server of their own. Each script defines fail(), polls and work first.

# Polls a command until it succeeds.
poll() {
  for _ in $(seq "$polls"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# start_xvfb WIDTHxHEIGHT: the X server picks a free display number and writes
# it when it is ready; DISPLAY names it and xvfb_pid is its process.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  poll test -s "$work/display" || fail "the X server did not start"
  export DISPLAY=":$(head -1 "$work/display")"
}
