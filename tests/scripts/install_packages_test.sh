#!/usr/bin/env bash
# scripts/install-packages in a PATH of stand-ins: root, a user with sudo and a
# user without it, and nothing missing. The stand-ins for apt-get and sudo record
# how they were called; nothing is installed.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-packages"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# A bin directory with bash and grep, a dpkg-query that knows only "present", an
# id that reports $FAKE_UID, an apt-get that logs its arguments, and sudo when asked.
make_bin() {
  local bin="$scratch/bin-$1"
  mkdir -p "$bin"
  ln -s "$(command -v bash)" "$bin/bash"
  ln -s "$(command -v grep)" "$bin/grep"
  printf '#!/bin/sh\n[ "$3" = present ] && echo "install ok installed"\n' >"$bin/dpkg-query"
  printf '#!/bin/sh\necho "$FAKE_UID"\n' >"$bin/id"
  printf '#!/bin/sh\necho "apt-get $*" >>"$LOG"\n' >"$bin/apt-get"
  if [ "$2" = with-sudo ]; then printf '#!/bin/sh\necho "sudo" >>"$LOG"\nexec "$@"\n' >"$bin/sudo"; fi
  chmod +x "$bin"/*
  echo "$bin"
}

check() {  # name, uid, sudo?, packages, expected status, expected log, expected stderr
  local bin log status=0
  bin="$(make_bin "$1" "$3")"
  log="$scratch/$1.log"
  : >"$log"
  FAKE_UID="$2" LOG="$log" PATH="$bin" "$bin/bash" "$script" $4 >"$scratch/$1.out" 2>"$scratch/$1.err" || status=$?
  if [ "$status" != "$5" ] || [ "$(cat "$log")" != "$6" ] || [ "$(cat "$scratch/$1.err")" != "$7" ]; then
    echo "FAIL $1: status $status, calls [$(cat "$log")], stderr [$(cat "$scratch/$1.err")]"
    failures=$((failures + 1))
  else
    echo "ok $1"
  fi
}

check root 0 no-sudo "present cmake tmux" 0 \
  "apt-get update -qq
apt-get install -y -qq --no-install-recommends cmake tmux" ""
check user-with-sudo 1000 with-sudo "cmake" 0 \
  "sudo
apt-get update -qq
sudo
apt-get install -y -qq --no-install-recommends cmake" ""
check user-without-sudo 1000 no-sudo "cmake present tmux" 1 "" \
  "Missing packages, and neither root nor sudo to install them. As root, run:
apt-get install cmake tmux"
check nothing-missing 1000 no-sudo "present" 0 "" ""

[ "$failures" -eq 0 ]
