/*
 * Loads the wide-character ncurses at run time and fills a table with the addresses of the
 * functions and variables the console uses. The first call of Curses does the work, and later
 * calls share its result, good or bad. The table is handed out only when every name was found, so
 * its users need not test single entries.
 */
#include "platform/linux/curses_library.h"

#include <dlfcn.h>

namespace craps {

namespace {

constexpr const char* kLibrary = "libncursesw.so.6";

struct Loaded {
    CursesLibrary library{};
    bool whole = false;
    std::string problem;
};

template <typename T>
bool Find(void* handle, const char* name, T& place, std::string& problem) {
    // The field's own type drives the cast, so the compiler cannot notice a signature that differs
    // from the library's. For a variable such as stdscr or LINES this is its address, through
    // which later changes are seen.
    place = reinterpret_cast<T>(::dlsym(handle, name));
    // Only the first missing name is kept, as the search goes on.
    if (place == nullptr && problem.empty()) problem = std::string(kLibrary) + " has no " + name;
    return place != nullptr;
}

Loaded Load() {
    Loaded loaded;
    // RTLD_NOW makes an unresolved symbol fail here and not in a later call. The handle is never
    // closed, since the table's pointers need the library to stay loaded.
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        loaded.problem = why != nullptr ? why : std::string(kLibrary) + " cannot be loaded";
        return loaded;
    }
    CursesLibrary& c = loaded.library;
    std::string& problem = loaded.problem;
    // The terminfo half (setupterm, tigetstr...) is found in the library ncursesw needs.
    Find(handle, "setupterm", c.setupterm, problem);
    Find(handle, "set_curterm", c.set_curterm, problem);
    Find(handle, "del_curterm", c.del_curterm, problem);
    Find(handle, "cur_term", c.cur_term, problem);
    Find(handle, "newterm", c.newterm, problem);
    Find(handle, "raw", c.raw, problem);
    Find(handle, "noecho", c.noecho, problem);
    Find(handle, "nonl", c.nonl, problem);
    Find(handle, "keypad", c.keypad, problem);
    Find(handle, "nodelay", c.nodelay, problem);
    Find(handle, "intrflush", c.intrflush, problem);
    Find(handle, "set_escdelay", c.set_escdelay, problem);
    Find(handle, "typeahead", c.typeahead, problem);
    Find(handle, "has_colors", c.has_colors, problem);
    Find(handle, "start_color", c.start_color, problem);
    Find(handle, "COLORS", c.COLORS, problem);
    Find(handle, "tigetstr", c.tigetstr, problem);
    Find(handle, "tigetflag", c.tigetflag, problem);
    Find(handle, "tiparm", c.tiparm, problem);
    Find(handle, "wtouchln", c.wtouchln, problem);
    Find(handle, "stdscr", c.stdscr, problem);
    Find(handle, "newscr", c.newscr, problem);
    Find(handle, "curscr", c.curscr, problem);
    Find(handle, "clearok", c.clearok, problem);
    Find(handle, "wrefresh", c.wrefresh, problem);
    Find(handle, "LINES", c.LINES, problem);
    Find(handle, "COLS", c.COLS, problem);
    Find(handle, "resize_term", c.resize_term, problem);
    Find(handle, "wget_wch", c.wget_wch, problem);
    Find(handle, "def_prog_mode", c.def_prog_mode, problem);
    Find(handle, "endwin", c.endwin, problem);
    Find(handle, "reset_prog_mode", c.reset_prog_mode, problem);
    // Find's results are ignored above because any miss leaves its text in problem.
    loaded.whole = problem.empty();
    return loaded;
}

}  // namespace

const CursesLibrary* Curses(std::string& problem) {
    // Runs once, even with several threads; a failure is remembered and not tried again.
    static const Loaded loaded = Load();
    problem = loaded.problem;
    // The table belongs to the static, so callers must not free it.
    return loaded.whole ? &loaded.library : nullptr;
}

}  // namespace craps
