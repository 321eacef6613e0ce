/* The floor under the patcher's process: a program that makes the system calls
 * of a 17-byte job and nothing else, built against the same C library and linked
 * the same way. It ignores SIGXFSZ, reads the aircraft file named first (its
 * status and its 1,024 bytes), reads the script, writes the byte the script's
 * first line names in place and says what it wrote, as the patcher does. It checks
 * nothing that the patcher checks, so it is no patcher: it only shows what the
 * kernel and the C library leave to the patcher's own code. */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static unsigned char file[1024];
  char script[64] = {0};
  struct stat status;
  if (argc != 2) return 2;
  signal(SIGXFSZ, SIG_IGN);
  /* openat, as the patcher opens files: musl's open makes a second call. */
  int fd = openat(AT_FDCWD, argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &status) != 0 || read(fd, file, sizeof file) < 0) return 1;
  close(fd);
  if (read(0, script, sizeof script - 1) < 10) return 1;
  /* "eAAAA\r\nVV\r\n...": the address, where the file starts at 0100, then the
   * value on the next line. */
  const unsigned char value = (unsigned char)strtoul(script + 7, NULL, 16);
  const off_t address = (off_t)strtoul(script + 1, NULL, 16) - 0x100;
  fd = openat(AT_FDCWD, argv[1], O_WRONLY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &status) != 0 || pwrite(fd, &value, 1, address) != 1) return 1;
  if (fstat(fd, &status) != 0 || close(fd) != 0) return 1;
  return write(1, "Writing 00400 bytes\n", 20) == 20 ? 0 : 1;
}
