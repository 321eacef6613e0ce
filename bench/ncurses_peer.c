/* The yardstick of the terminal benchmark: tintbay's main screen drawn with
 * ncurses the obvious way, as a C programmer would write it against the
 * library's documentation. The backdrop, the title, the status line and the
 * framed aircraft menu with its shadow and bar, cell for cell as tintbay draws
 * them; Up and Down move the bar (it wraps around), F10 quits. Linked as any
 * ncurses program of the distribution is, against the shared libraries. */
#define _XOPEN_SOURCE_EXTENDED 1 /* the wide-character calls */
#include <curses.h>
#include <locale.h>

/* Colour pairs; the colours are the PC's, in the terminal's numbering. */
enum { BAR_PAIR = 1, TITLE_PAIR, BACKDROP_PAIR, BOX_PAIR, BOTTOM_SHADOW_PAIR, SIDE_SHADOW_PAIR };

static const char* const labels[] = {"Sopwith",          "Sailplane",        "Cessna  [FS5.0 ]",
                                     "Cessna  [FS5.0a]", "LearJet [FS5.0 ]", "LearJet [FS5.0a]",
                                     "DC-9    [FS5.0 ]", "DC-9    [FS5.0a]"};
enum { ITEMS = sizeof labels / sizeof labels[0], FIRST_ROW = 2, BAR_COLUMN = 2, BAR_WIDTH = 22 };

static void draw_main_screen(void) {
  int row;

  attrset(COLOR_PAIR(TITLE_PAIR));
  mvhline(0, 0, ' ', COLS);
  mvhline(LINES - 1, 0, ' ', COLS);
  mvaddstr(0, 14, "Tintbay. Version 1.01");
  mvaddstr(24, 14, "By Quillfen from Ostrowvelde            │ F1=Startover │ F10=QUIT");
  attrset(COLOR_PAIR(BACKDROP_PAIR));
  for (row = 1; row <= 23; ++row) mvhline_set(row, 0, WACS_CKBOARD, COLS);

  attrset(COLOR_PAIR(BOX_PAIR));
  mvaddstr(1, 1, "╔══");
  mvaddstr(1, 4, " Select aircraft: ");
  mvaddstr(1, 22, "══╗");
  for (row = 2; row <= 9; ++row) {
    mvaddstr(row, 1, "║                      ║");
    mvaddstr(row, 5, labels[row - 2]);
  }
  mvaddstr(10, 1, "╚══════════════════════╝");

  /* The shadow recolours the backdrop beneath it and keeps its characters. */
  mvchgat(11, 3, 24, A_NORMAL, BOTTOM_SHADOW_PAIR, NULL);
  for (row = 2; row <= 10; ++row) mvchgat(row, 25, 2, A_NORMAL, SIDE_SHADOW_PAIR, NULL);
}

static void paint_bar(int item, short pair) {
  mvchgat(FIRST_ROW + item, BAR_COLUMN, BAR_WIDTH, A_NORMAL, pair, NULL);
}

int main(void) {
  int item = 0;
  int key;

  setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(BAR_PAIR, 10, COLOR_BLACK);
  init_pair(TITLE_PAIR, 15, COLOR_BLUE);
  init_pair(BACKDROP_PAIR, COLOR_WHITE, COLOR_BLUE);
  init_pair(BOX_PAIR, 15, COLOR_CYAN);
  init_pair(BOTTOM_SHADOW_PAIR, COLOR_BLACK, COLOR_WHITE);
  init_pair(SIDE_SHADOW_PAIR, 8, COLOR_BLACK);

  draw_main_screen();
  paint_bar(item, BAR_PAIR);
  move(10, 0);
  refresh();
  while ((key = getch()) != KEY_F(10)) {
    if (key != KEY_DOWN && key != KEY_UP) continue;
    paint_bar(item, BOX_PAIR);
    item = (item + (key == KEY_DOWN ? 1 : ITEMS - 1)) % ITEMS;
    paint_bar(item, BAR_PAIR);
    move(10, 0);
    refresh();
  }
  endwin();
  return 0;
}
