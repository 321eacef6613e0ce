/* Stands for macOS's <util.h> in the stand-in SDK of the cross build: the
 * pseudo-terminal functions, which libSystem has. */
#ifndef TINTBAY_MACOS_UTIL_H
#define TINTBAY_MACOS_UTIL_H

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif

int openpty(int *, int *, char *, struct termios *, struct winsize *);
pid_t forkpty(int *, char *, struct termios *, struct winsize *);
int login_tty(int);

#ifdef __cplusplus
}
#endif

#endif
