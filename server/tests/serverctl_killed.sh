#!/bin/sh
# Stands in for serverctl in a test: it starts as serverctl does (its
# process id in DIR/serverctl.COMMAND.pid) and is then killed, so that it
# never leaves the done file.
#   serverctl_killed.sh COMMAND DIR
echo $$ > "$2/serverctl.$1.pid"
kill -KILL $$
