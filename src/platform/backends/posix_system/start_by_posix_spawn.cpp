/*
 * Describes the child's three standard descriptors and its signal state in spawn objects, starts
 * the program with this process's environment, and returns posix_spawn's own result, which is 0 or
 * the error number itself.
 */
#include "platform/backends/posix_system/start_by_posix_spawn.hpp"

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace platform {

int StartByPosixSpawn(const char* path, char* const argv[], const int (&standard)[3], pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_adddup2(&actions, standard[fd], fd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags posix_spawn would ignore the mask and the default set stored above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int spawned = posix_spawn(&child, path, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned;
}

}  // namespace platform
