/* Stands for macOS's <term.h>, of the ncurses 5.7 that macOS ships, in the
 * stand-in SDK of the cross build: the terminfo functions as it declares them.
 * ncurses 5.7 has no tiparm, and its NCURSES_CONST is empty on macOS, so the
 * names and strings are char*, where later versions take const char*. TERMINAL
 * stays incomplete: a program only passes it on. */
#ifndef TINTBAY_MACOS_TERM_H
#define TINTBAY_MACOS_TERM_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct term TERMINAL;
extern TERMINAL *cur_term;

TERMINAL *set_curterm(TERMINAL *);
int del_curterm(TERMINAL *);
int restartterm(char *, int, int *);
int setupterm(char *, int, int *);

char *tigetstr(char *);
int tigetflag(char *);
int tigetnum(char *);
char *tparm(char *, ...);
int putp(const char *);
int tputs(const char *, int, int (*)(int));

#ifdef __cplusplus
}
#endif

#endif
