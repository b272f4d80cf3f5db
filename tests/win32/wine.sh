#!/bin/sh
# wine.sh start|stop LOADER SERVER PREFIX
# start: makes the wine prefix when it is missing (once per build
# directory) and starts a wineserver that stays for the whole test run;
# stop: ends that server. WINEPREFIX always names the prefix given, so the
# user's own ~/.wine is never touched.
set -eu
action=$1 loader=$2 server=$3 prefix=$4
export WINEPREFIX="$prefix" WINEDEBUG=-all
case $action in
start)
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    "$loader" wineboot --init >/dev/null 2>&1 </dev/null
    # A program that crashes just ends: no debugger is started for it.
    "$loader" reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /f >/dev/null 2>&1 </dev/null || true
    "$server" --wait
  fi
  # The server, and the services that the first program starts, get no
  # output of the caller's: they would hold its pipes open to the end.
  "$server" --persistent >/dev/null 2>&1 </dev/null &
  "$loader" cmd.exe /c exit >/dev/null 2>&1 </dev/null
  ;;
stop)
  "$server" --kill 2>/dev/null || true
  ;;
*)
  echo "usage: wine.sh start|stop LOADER SERVER PREFIX" >&2
  exit 2
  ;;
esac
