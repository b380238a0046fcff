#include "platform/linux/linux_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/linux/curses_library.h"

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
bool Known(const CursesLibrary& c, const char* type, int descriptor) {
    int failure = 0;
    TERMINAL* saved = *c.cur_term;
    if (c.setupterm(type, descriptor, &failure) != OK) {
        c.set_curterm(saved);
        return false;
    }
    c.del_curterm(*c.cur_term);
    c.set_curterm(saved);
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
        if (Known(*c_, candidate.type, descriptor)) {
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
    // The console's library is loaded now, the first time a console is shown.
    std::string problem;
    c_ = Curses(problem);
    if (c_ == nullptr) {
        note_ = "the sysop's screen was kept in memory only: " + problem;
        return false;
    }
    const CursesLibrary& c = *c_;
    std::setlocale(LC_ALL, "");
    // The box characters need a Unicode terminal; a sysop's locale of plain C is taken as
    // the UTF-8 one that every current terminal speaks.
    if (!UsesUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string type = ChooseType(::fileno(out_));
    if (c.newterm(type.c_str(), out_, in_) == nullptr) return false;
    input_ = ::fileno(in_);
    active_ = true;
    // Raw: no key of the sysop's is a terminal control (flow control, quit, suspend).
    c.raw();
    c.noecho();
    c.nonl();
    c.keypad(*c.stdscr, TRUE);
    c.nodelay(*c.stdscr, TRUE);
    c.set_escdelay(25);
    c.intrflush(*c.stdscr, FALSE);
    // A draw is always finished: curses would otherwise look at the keyboard every few
    // lines, a system call each, and stop drawing when a key is there, leaving a screen
    // that the door, having handed it over, would not draw again until it changes.
    c.typeahead(-1);
    if (c.has_colors()) {
        c.start_color();
        hasColours_ = true;
        manyColours_ = *c.COLORS >= 16;
    }
    auto capability = [&c](const char* name) -> std::string {
        char* text = c.tigetstr(name);
        return text == nullptr || text == reinterpret_cast<char*>(-1) ? std::string() : std::string(text);
    };
    strings_.moveTo = capability("cup");
    strings_.normal = capability("sgr0");
    strings_.bold = capability("bold");
    strings_.reverse = capability("rev");
    strings_.foreground = capability("setaf");
    strings_.background = capability("setab");
    strings_.hide = capability("civis");
    strings_.show = capability("cnorm");
    strings_.clear = capability("clear");
    strings_.wrapsAtLastCell = c.tigetflag("am") > 0 && c.tigetflag("xenl") <= 0;
    if (strings_.foreground.empty() || strings_.background.empty()) hasColours_ = manyColours_ = false;
    // Curses takes the terminal (its own screen, keypad mode) in a write of its own; every
    // draw after that is the door's, one write each.
    CursesRefresh();
    Render(true);
    return true;
}

void LinuxTerminal::CursesRefresh() {
    // Nothing of curses' own screen is drawn (the door's draw clears the terminal and
    // draws all of it next): only what curses sends to take the terminal goes out.
    const CursesLibrary& c = *c_;
    c.wtouchln(*c.stdscr, 0, *c.LINES, 0);
    c.wtouchln(*c.newscr, 0, *c.LINES, 0);
    c.clearok(*c.curscr, FALSE);
    c.clearok(*c.newscr, FALSE);
    c.wrefresh(*c.stdscr);
    shownColour_ = -1;
    shownCursor_ = -1;
}

LinuxTerminal::~LinuxTerminal() { Shutdown(); }

bool LinuxTerminal::Stale() const {
    return active_ && !suspended_ && console_.Screen().Version() != drawnVersion_;
}

void LinuxTerminal::Render(bool force) {
    if (Compose(force) > 0) Send();
}

void LinuxTerminal::AddColour(std::string& out, int colour) {
    if (colour == shownColour_) return;
    int foreground = colour & 0x0F, background = (colour >> 4) & 0x07;
    bool bold = foreground >= 8 && !manyColours_;
    bool reverse = !hasColours_ && background != 0;
    int shownForeground = shownColour_ & 0x0F, shownBackground = (shownColour_ >> 4) & 0x07;
    bool shownBold = shownColour_ >= 0 && shownForeground >= 8 && !manyColours_;
    bool shownReverse = shownColour_ >= 0 && !hasColours_ && shownBackground != 0;
    // What cannot be turned off alone goes with everything else, and is set again.
    if (shownColour_ < 0 || (shownBold && !bold) || (shownReverse && !reverse)) {
        out += strings_.normal;
        shownColour_ = -1;
        shownBold = shownReverse = false;
    }
    if (bold && !shownBold) out += strings_.bold;
    if (reverse && !shownReverse) out += strings_.reverse;
    if (hasColours_) {
        int curses = kCursesColour[foreground & 7] + (foreground >= 8 && manyColours_ ? 8 : 0);
        int shownCurses = kCursesColour[shownForeground & 7] + (shownForeground >= 8 && manyColours_ ? 8 : 0);
        if (shownColour_ < 0 || curses != shownCurses) out += c_->tiparm(strings_.foreground.c_str(), curses);
        if (shownColour_ < 0 || background != shownBackground)
            out += c_->tiparm(strings_.background.c_str(), kCursesColour[background]);
    }
    shownColour_ = colour;
}

std::size_t LinuxTerminal::Compose(bool force) {
    composed_.clear();
    if (!active_ || suspended_) return 0;
    const ScreenModel& screen = console_.Screen();
    ScreenWindow window = WindowFor(*c_->LINES, *c_->COLS, screen.Row());
    if (window != window_) {
        // Another part of the screen shows, or it stands elsewhere: all of it is drawn.
        window_ = window;
        force = true;
    }
    if (!force && screen.Version() == drawnVersion_) return 0;
    drawnVersion_ = screen.Version();
    std::string& out = composed_;
    auto moveTo = [&](int row, int column) { out += c_->tiparm(strings_.moveTo.c_str(), row - 1, column - 1); };
    if (force) {
        // From a blank screen, white on black where the terminal shows colours, as the
        // cells past the screen's 80 columns stay.
        shownColour_ = -1;
        AddColour(out, 0x07);
        out += strings_.clear;
        drawnValid_ = false;
    }
    if (window.tooSmall) {
        moveTo(1, 1);
        out.append(kTerminalTooSmall, std::min<std::size_t>(std::strlen(kTerminalTooSmall), static_cast<std::size_t>(*c_->COLS)));
        drawnValid_ = false;
        return out.size();
    }
    // Only the cells that changed since the last draw go out: the door draws after every
    // key a caller types, and most keys change one cell. A run of changed cells is one
    // move and its glyphs; the cursor is moved only where a run starts.
    bool everything = !drawnValid_;
    drawnValid_ = true;
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
        int shownAt = window.TerminalRow(row);
        if (shownAt == 0) continue;
        int at = 0;  // the column the terminal's cursor stands at on this row, 0 when elsewhere
        for (int column = 1; column <= window.columns; ++column) {
            const ScreenModel::Cell& cell = screen.At(row, column);
            ScreenModel::Cell& drawn = drawn_[static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + column - 1)];
            if (!everything && drawn.glyph == cell.glyph && drawn.colour == cell.colour) continue;
            // The bottom right cell of a terminal that scrolls when it is written stays blank.
            if (shownAt == *c_->LINES && column == *c_->COLS && strings_.wrapsAtLastCell) continue;
            drawn = cell;
            if (at != column) moveTo(shownAt, column);
            AddColour(out, cell.colour);
            out += Utf8Of(Cp437ToUnicode(cell.glyph));
            at = column + 1;
        }
    }
    int cursorAt = window.TerminalRow(screen.Row());
    int cursor = screen.CursorVisible() && cursorAt != 0 ? 1 : 0;
    if (out.empty() && cursor == shownCursor_ && cursorAt == cursorRow_ && screen.Column() == cursorColumn_)
        return 0;
    if (cursor != shownCursor_) out += cursor ? strings_.show : strings_.hide;
    shownCursor_ = cursor;
    if (cursorAt != 0) moveTo(cursorAt, std::min(screen.Column(), window.columns));
    cursorRow_ = cursorAt;
    cursorColumn_ = screen.Column();
    return out.size();
}

void LinuxTerminal::Send() {
    if (composed_.empty() || !active_ || suspended_) return;
    WriteOut(composed_);
    composed_.clear();
}

void LinuxTerminal::WriteOut(std::string_view bytes) {
    int fd = ::fileno(out_);
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, 1000) > 0) continue;
        }
        if (written <= 0) return;  // a terminal that is gone: the door goes on without it
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void LinuxTerminal::Resize() {
    if (!active_ || suspended_) return;
    winsize size{};
    if (::ioctl(::fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != *c_->LINES || size.ws_col != *c_->COLS))
        c_->resize_term(size.ws_row, size.ws_col);
    CursesRefresh();
    window_ = ScreenWindow{};
    window_.columns = -1;  // no window yet: the next draw draws all
    Render(true);
}

std::string LinuxTerminal::ColouredRow(int row) const {
    const ScreenModel& screen = console_.Screen();
    std::string out;
    int last = ScreenModel::kColumns;
    while (last > 1 && screen.At(row, last).glyph == ' ' && (screen.At(row, last).colour & 0x70) == 0) --last;
    int current = -1;
    for (int column = 1; column <= last; ++column) {
        const ScreenModel::Cell& cell = screen.At(row, column);
        // Colours only where Start found both capabilities of a colour.
        if (cell.colour != current && hasColours_) {
            current = cell.colour;
            int fore = cell.colour & 0x0F;
            out += strings_.normal;
            if (fore >= 8 && !manyColours_) out += strings_.bold;
            int foreColour = kCursesColour[fore & 7] + (fore >= 8 && manyColours_ ? 8 : 0);
            out += c_->tiparm(strings_.foreground.c_str(), foreColour);
            out += c_->tiparm(strings_.background.c_str(), kCursesColour[(cell.colour >> 4) & 7]);
        }
        out += Utf8Of(Cp437ToUnicode(cell.glyph));
    }
    out += strings_.normal;
    return out;
}

void LinuxTerminal::PumpKeys() {
    if (!active_ || suspended_) return;
    for (;;) {
        wint_t code = 0;
        int status = c_->wget_wch(*c_->stdscr, &code);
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

void LinuxTerminal::Restore() {
    // Curses did not draw what the door drew: the colours and a hidden cursor are the
    // door's to give back.
    std::string out = strings_.normal;
    if (shownCursor_ != 1) out += strings_.show;
    WriteOut(out);
    shownColour_ = -1;
    shownCursor_ = -1;
}

void LinuxTerminal::Suspend() {
    if (!active_ || suspended_) return;
    Restore();
    c_->def_prog_mode();
    c_->endwin();
    suspended_ = true;
}

void LinuxTerminal::Resume() {
    if (!active_ || !suspended_) return;
    c_->reset_prog_mode();
    suspended_ = false;
    // The terminal may have changed its size meanwhile.
    Resize();
}

void LinuxTerminal::Shutdown() {
    if (!active_) return;
    if (!suspended_) {
        Restore();
        c_->endwin();
    }
    active_ = false;
    suspended_ = false;
}

}  // namespace craps
