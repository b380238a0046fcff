// The yardstick of the echo figures: a program that sends every byte back as it comes,
// on a pty opened the way the door opens its line.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PTY\n", argv[0]);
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
    char block[512];
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0) return 0;
        if (::write(fd, block, static_cast<std::size_t>(got)) != got) return 1;
    }
}
