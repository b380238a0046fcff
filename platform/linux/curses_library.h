#pragma once

// ncursesw as the sysop's console uses it, loaded at the console's start and not before:
// a visit without a console (a caller on standard I/O, a BBS that shows the door no
// terminal) never loads it, and a start's first byte to the caller waits for no loading
// of it. Its types and constants come from its header; its functions and variables are
// reached through here.

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
// terminfo names its capabilities as macros; these two are names of the door's too.
#undef columns
#undef lines

#include <string>

namespace craps {

struct CursesLibrary {
    int (*setupterm)(const char* type, int fd, int* failure);
    TERMINAL* (*set_curterm)(TERMINAL* terminal);
    int (*del_curterm)(TERMINAL* terminal);
    TERMINAL** cur_term;
    SCREEN* (*newterm)(const char* type, FILE* out, FILE* in);
    int (*raw)();
    int (*noecho)();
    int (*nonl)();
    int (*keypad)(WINDOW* window, bool on);
    int (*nodelay)(WINDOW* window, bool on);
    int (*intrflush)(WINDOW* window, bool on);
    int (*set_escdelay)(int milliseconds);
    int (*typeahead)(int fd);
    bool (*has_colors)();
    int (*start_color)();
    int* COLORS;
    char* (*tigetstr)(const char* name);
    int (*tigetflag)(const char* name);
    char* (*tiparm)(const char* text, ...);
    int (*wtouchln)(WINDOW* window, int row, int count, int changed);
    WINDOW** stdscr;
    WINDOW** newscr;
    WINDOW** curscr;
    int (*clearok)(WINDOW* window, bool on);
    int (*wrefresh)(WINDOW* window);
    int* LINES;
    int* COLS;
    int (*resize_term)(int rows, int columns);
    int (*wget_wch)(WINDOW* window, wint_t* code);
    int (*def_prog_mode)();
    int (*endwin)();
    int (*reset_prog_mode)();
};

// The library, loaded at the first call; nullptr when it cannot be, and why in problem.
const CursesLibrary* Curses(std::string& problem);

}  // namespace craps
