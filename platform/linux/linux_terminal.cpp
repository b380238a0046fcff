#include "platform/linux/linux_terminal.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
// terminfo names its capabilities as macros; these two are names of the door's too.
#undef columns
#undef lines
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace craps {

namespace {

// PC palette order (black, blue, green, cyan, red, magenta, brown, white) in curses order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// PC scan codes of the letter keys, for Alt+letter.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr const char* kFallbackType = "xterm-256color";

// Whether terminfo has the terminal type.
bool Known(const char* type, int descriptor) {
    int failure = 0;
    TERMINAL* saved = cur_term;
    if (setupterm(type, descriptor, &failure) != OK) {
        set_curterm(saved);
        return false;
    }
    del_curterm(cur_term);
    set_curterm(saved);
    return true;
}

bool UsesUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

LinuxTerminal::LinuxTerminal(Console& console) : console_(console) {}

std::string LinuxTerminal::ChooseType(int descriptor) {
    // Under a telnet daemon TERM is the caller's terminal type, which may be one terminfo
    // has never heard of (syncterm): the sysop's terminal still has to be drawn.
    const char* console = std::getenv("CRAPS_CONSOLE_TERM");
    const char* term = std::getenv("TERM");
    const struct Candidate {
        const char* name;
        const char* type;
    } candidates[] = {{"CRAPS_CONSOLE_TERM", console}, {"TERM", term}};
    std::string passedOver;
    for (const Candidate& candidate : candidates) {
        if (candidate.type == nullptr || *candidate.type == '\0') continue;
        if (Known(candidate.type, descriptor)) {
            if (!passedOver.empty())
                note_ = passedOver + "; the sysop's screen was drawn as " + candidate.type;
            return candidate.type;
        }
        if (passedOver.empty())
            passedOver = std::string(candidate.name) + " " + candidate.type + " is not known to terminfo";
    }
    if (passedOver.empty()) passedOver = "TERM is not set";
    note_ = passedOver + "; the sysop's screen was drawn as " + kFallbackType +
            " (CRAPS_CONSOLE_TERM chooses another)";
    return kFallbackType;
}

bool LinuxTerminal::Start(int descriptor) {
    if (active_) return true;
    if (descriptor == STDIN_FILENO) {
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
        in_ = stdin;
        out_ = stdout;
    } else {
        if (!::isatty(descriptor)) return false;
        int writer = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        in_ = ::fdopen(descriptor, "r");
        out_ = writer >= 0 ? ::fdopen(writer, "w") : nullptr;
        if (in_ == nullptr || out_ == nullptr) return false;
    }
    std::setlocale(LC_ALL, "");
    // The box characters need a Unicode terminal; a sysop's locale of plain C is taken as
    // the UTF-8 one that every current terminal speaks.
    if (!UsesUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string type = ChooseType(::fileno(out_));
    if (newterm(type.c_str(), out_, in_) == nullptr) return false;
    input_ = ::fileno(in_);
    active_ = true;
    // Raw: no key of the sysop's is a terminal control (flow control, quit, suspend).
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    intrflush(stdscr, FALSE);
    // A draw is always finished: curses would otherwise look at the keyboard every few
    // lines, a system call each, and stop drawing when a key is there, leaving a screen
    // that the door, having handed it over, would not draw again until it changes.
    typeahead(-1);
    if (has_colors()) {
        start_color();
        hasColours_ = true;
        manyColours_ = COLORS >= 16 && COLOR_PAIRS >= 128;
        int foregrounds = manyColours_ ? 16 : 8;
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < foregrounds; ++foreground) {
                short pair = static_cast<short>(background * foregrounds + foreground);
                if (pair == 0 || pair >= COLOR_PAIRS) continue;  // pair 0 is the terminal's own
                short curses = static_cast<short>(kCursesColour[foreground & 7] + (foreground >= 8 ? 8 : 0));
                init_pair(pair, curses, kCursesColour[background]);
            }
    }
    Render(true);
    return true;
}

LinuxTerminal::~LinuxTerminal() { Shutdown(); }

short LinuxTerminal::PairFor(int foreground, int background) const {
    if (!hasColours_) return 0;
    if (manyColours_) return static_cast<short>(background * 16 + foreground);
    return static_cast<short>(background * 8 + (foreground & 7));
}

bool LinuxTerminal::Stale() const {
    return active_ && !suspended_ && console_.Screen().Version() != drawnVersion_;
}

void LinuxTerminal::Render(bool force) {
    if (!active_ || suspended_) return;
    const ScreenModel& screen = console_.Screen();
    ScreenWindow window = WindowFor(LINES, COLS, screen.Row());
    if (window != window_) {
        // Another part of the screen shows, or it stands elsewhere: all of it is drawn.
        window_ = window;
        force = true;
        erase();
    }
    if (!force && screen.Version() == drawnVersion_) return;
    drawnVersion_ = screen.Version();
    if (window.tooSmall) {
        erase();
        mvaddnstr(0, 0, kTerminalTooSmall, COLS);
        refresh();
        return;
    }
    // Only the cells that changed since the last draw are handed to curses: the door
    // draws after every key a caller types, and most keys change one cell.
    bool everything = force || !drawnValid_;
    drawnValid_ = true;
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
        int shownAt = window.TerminalRow(row);
        if (shownAt == 0) continue;
        for (int column = 1; column <= window.columns; ++column) {
            const ScreenModel::Cell& cell = screen.At(row, column);
            ScreenModel::Cell& drawn = drawn_[static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + column - 1)];
            if (!everything && drawn.glyph == cell.glyph && drawn.colour == cell.colour) continue;
            drawn = cell;
            int foreground = cell.colour & 0x0F;
            int background = (cell.colour >> 4) & 0x07;
            attr_t attributes = A_NORMAL;
            if (!manyColours_ && foreground >= 8) attributes |= A_BOLD;
            if (!hasColours_ && background != 0) attributes |= A_REVERSE;
            wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.glyph)), L'\0'};
            cchar_t character;
            setcchar(&character, text, attributes, PairFor(foreground, background), nullptr);
            // The bottom right cell cannot be added without scrolling; insert it instead.
            if (shownAt == LINES && column == COLS)
                mvins_wch(shownAt - 1, column - 1, &character);
            else
                mvadd_wch(shownAt - 1, column - 1, &character);
        }
    }
    int cursorAt = window.TerminalRow(screen.Row());
    curs_set(screen.CursorVisible() && cursorAt != 0 ? 1 : 0);
    if (cursorAt != 0) move(cursorAt - 1, std::min(screen.Column(), window.columns) - 1);
    refresh();
}

void LinuxTerminal::Resize() {
    if (!active_ || suspended_) return;
    winsize size{};
    if (::ioctl(::fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS))
        resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    window_ = ScreenWindow{};
    window_.columns = -1;  // no window yet: the next draw draws all
    Render(true);
}

std::string LinuxTerminal::ColouredRow(int row) const {
    const ScreenModel& screen = console_.Screen();
    std::string out;
    auto capability = [](const char* name) -> const char* {
        char* text = tigetstr(name);
        return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
    };
    const char* foreground = capability("setaf");
    const char* background = capability("setab");
    const char* bold = capability("bold");
    const char* normal = capability("sgr0");
    int last = ScreenModel::kColumns;
    while (last > 1 && screen.At(row, last).glyph == ' ' && (screen.At(row, last).colour & 0x70) == 0) --last;
    int current = -1;
    for (int column = 1; column <= last; ++column) {
        const ScreenModel::Cell& cell = screen.At(row, column);
        if (cell.colour != current && hasColours_ && foreground != nullptr && background != nullptr) {
            current = cell.colour;
            int fore = cell.colour & 0x0F;
            if (normal != nullptr) out += normal;
            if (fore >= 8 && !manyColours_ && bold != nullptr) out += bold;
            int foreColour = kCursesColour[fore & 7] + (fore >= 8 && manyColours_ ? 8 : 0);
            out += tiparm(foreground, foreColour);
            out += tiparm(background, kCursesColour[(cell.colour >> 4) & 7]);
        }
        out += Utf8Of(Cp437ToUnicode(cell.glyph));
    }
    if (normal != nullptr) out += normal;
    return out;
}

void LinuxTerminal::PumpKeys() {
    if (!active_ || suspended_) return;
    for (;;) {
        wint_t code = 0;
        int status = get_wch(&code);
        if (status == ERR) break;
        DecodeKey(status, static_cast<unsigned int>(code));
    }
    // Curses has waited its moment for the rest of a sequence: an ESC alone is the ESC key.
    if (sequences_.Holding())
        for (unsigned char c : sequences_.Quiet()) DecodeCharacter(c);
}

void LinuxTerminal::DecodeKey(int status, unsigned int code) {
    if (status != KEY_CODE_YES && code < 128) {
        // A sequence curses does not know (the terminal's keys are not what terminfo says)
        // is taken whole here, never as typed text; ESC and a letter is Alt with it.
        ControlSequences::Taken taken = sequences_.Feed(static_cast<unsigned char>(code));
        if (taken.altLetter != 0) {
            auto letter = static_cast<unsigned char>(taken.altLetter);
            std::uint8_t shift = std::isupper(letter) ? kAltFlag | kShiftFlags : kAltFlag;
            console_.FeedKey(SpecialKey(kLetterScan[std::tolower(letter) - 'a'], shift));
        }
        for (unsigned char c : taken.keys) DecodeCharacter(c);
        return;
    }
    // Any other key breaks off what was held of a sequence.
    for (unsigned char c : sequences_.Quiet()) DecodeCharacter(c);
    if (status != KEY_CODE_YES) return DecodeCharacter(code);
    if (code >= static_cast<unsigned>(KEY_F(1)) && code <= static_cast<unsigned>(KEY_F(10))) {
        console_.FeedKey(SpecialKey(static_cast<std::uint8_t>(scan::kF1 + code - KEY_F(1))));
    } else if (code >= static_cast<unsigned>(KEY_F(13)) && code <= static_cast<unsigned>(KEY_F(22))) {
        // xterm and its kin report Shift+F1..F10 as F13..F22.
        console_.FeedKey(SpecialKey(static_cast<std::uint8_t>(scan::kShiftF1 + code - KEY_F(13)), kShiftFlags));
    } else {
        switch (code) {
        case KEY_UP: console_.FeedKey(SpecialKey(scan::kUp)); break;
        case KEY_DOWN: console_.FeedKey(SpecialKey(scan::kDown)); break;
        case KEY_LEFT: console_.FeedKey(SpecialKey(scan::kLeft)); break;
        case KEY_RIGHT: console_.FeedKey(SpecialKey(scan::kRight)); break;
        case KEY_HOME: console_.FeedKey(SpecialKey(scan::kHome)); break;
        case KEY_END: console_.FeedKey(SpecialKey(scan::kEnd)); break;
        case KEY_PPAGE: console_.FeedKey(SpecialKey(scan::kPageUp)); break;
        case KEY_NPAGE: console_.FeedKey(SpecialKey(scan::kPageDown)); break;
        case KEY_IC: console_.FeedKey(SpecialKey(scan::kInsert)); break;
        case KEY_DC: console_.FeedKey(SpecialKey(scan::kDelete)); break;
        case KEY_BACKSPACE: console_.FeedKey(CharacterKey(control::kBackspace)); break;
        case KEY_ENTER: console_.FeedKey(CharacterKey(control::kEnter)); break;
        case KEY_RESIZE: Resize(); break;  // curses knows the new size already
        default: break;  // keys the PC keyboard has no counterpart for
        }
    }
}

void LinuxTerminal::DecodeCharacter(unsigned int code) {
    if (code == control::kEscape) return console_.FeedKey(CharacterKey(control::kEscape));
    // The terminal is raw, so Ctrl+C reaches the door as a key: it ends the visit in order,
    // as the interrupt it used to be.
    if (code == control::kCtrlC) {
        std::raise(SIGINT);
        return;
    }
    if (code == '\r' || code == '\n') return console_.FeedKey(CharacterKey(control::kEnter));
    if (code == control::kDelete) return console_.FeedKey(CharacterKey(control::kBackspace));
    if (code < 32) return console_.FeedKey(CharacterKey(static_cast<std::uint8_t>(code)));
    int pc = UnicodeToCp437(static_cast<char32_t>(code));
    if (pc > 0) console_.FeedKey(CharacterKey(static_cast<std::uint8_t>(pc)));
}

void LinuxTerminal::Suspend() {
    if (!active_ || suspended_) return;
    def_prog_mode();
    endwin();
    suspended_ = true;
}

void LinuxTerminal::Resume() {
    if (!active_ || !suspended_) return;
    reset_prog_mode();
    suspended_ = false;
    // The terminal may have changed its size meanwhile.
    Resize();
}

void LinuxTerminal::Shutdown() {
    if (!active_) return;
    if (!suspended_) endwin();
    active_ = false;
    suspended_ = false;
}

}  // namespace craps
