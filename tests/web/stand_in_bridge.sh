#!/bin/sh
# Starts a stand-in on the Linux side for a Windows test program under wine:
#   stand_in_bridge.sh FOLDER COMMAND...
# Wine gives a Linux program that a Windows one starts no standard input or
# output, so they travel through FOLDER instead: the command's output goes to
# FOLDER/output, and its standard input stays open while FOLDER/running
# exists. FOLDER/finished appears once the command has ended. The pipe behind
# its standard input lives in a folder of its own: opening a named pipe from
# the Windows side would block.
folder=$1
shift
pipes=$(mktemp -d)
mkfifo "$pipes/input"
"$@" <"$pipes/input" >"$folder/output" 2>"$folder/errors" &
exec 3>"$pipes/input"
rm -rf "$pipes"
while [ -e "$folder/running" ]; do
  sleep 0.05
done
exec 3>&-
wait
touch "$folder/finished"
