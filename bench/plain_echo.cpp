// The yardstick of the echo and start figures: a program that opens a pty the way the
// door opens its line, writes the greeting when it is given one, then sends every byte
// back as it comes; with --bare, it only opens the line and writes (exec and a write,
// the least a program can do before its first byte reaches the caller).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0) {
        // The least a program does for its first byte to reach a caller: the open of the
        // line and one write, nothing set up. It then waits to be ended.
        int fd = ::open(argv[2], O_WRONLY | O_NOCTTY);
        if (fd < 0 || ::write(fd, argv[3], std::strlen(argv[3])) < 0) return 1;
        for (;;) ::pause();
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s PTY [GREETING]\n", argv[0]);
        return 1;
    }
    int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios raw{};
    if (::tcgetattr(fd, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    if (argc == 3) {
        auto length = static_cast<ssize_t>(std::strlen(argv[2]));
        if (::write(fd, argv[2], static_cast<std::size_t>(length)) != length) return 1;
    }
    char block[512];
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0) return 0;
        if (::write(fd, block, static_cast<std::size_t>(got)) != got) return 1;
    }
}
