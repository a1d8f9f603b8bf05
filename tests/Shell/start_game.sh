# Sourced by the scripts that run the whole game on an X server: start <content folder> runs
# $program on it in the background (its output in $scratch/out and $scratch/err) and waits up to
# 30 s for its window; pid and win (empty when no window came) are set.
pid=
win=
start() {  # <content folder>
    "$program" --data_path "$1" >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    win=
    for _ in $(seq 1 300); do
        win=$(xdotool search --name '^Gleamvale$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
}
