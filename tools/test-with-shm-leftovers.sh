#!/usr/bin/env bash
# Runs the tests of the plain build, made before by tools/test.sh, with
# /dev/shm full of what killed faketime runs leave behind: a semaphore and
# a shared memory object of faketime's naming for every process id, or with
# ONLY=shm the shared memory alone. The /dev/shm is a tmpfs of a private
# mount namespace, so that no other program on the machine sees the
# leftovers. As root; the arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "tools/test-with-shm-leftovers.sh: run it as root (it mounts a tmpfs)" >&2
  exit 2
fi
if [ -z "${TORV_IN_PRIVATE_SHM:-}" ]; then
  exec env TORV_IN_PRIVATE_SHM=1 unshare --mount --propagation private "$0" "$@"
fi
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
max=$(cat /proc/sys/kernel/pid_max)
for ((pid = 2; pid <= max; ++pid)); do
  [ "${ONLY:-}" = shm ] || echo "/dev/shm/sem.faketime_sem_$pid"
  echo "/dev/shm/faketime_shm_$pid"
done | xargs touch
echo "/dev/shm: $(find /dev/shm -mindepth 1 | wc -l) leftovers of faketime runs"
ctest --preset default "$@"
