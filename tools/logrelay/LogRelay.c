/* velmora-log-relay: takes a started game's output (its standard input, the read end of the
 * pipe the game writes to) into the game's log file (its standard output) up to a cap, and
 * goes on reading and dropping the rest until the game and everything it started have closed
 * the pipe, so that the game never blocks on a full pipe or dies writing into a closed one.
 * It is started in a session of its own beside the game and outlives Velmora as the game does.
 * At the end, when anything was dropped, a last line tells how much.
 *
 * Usage: velmora-log-relay CAP_BYTES */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int WriteAll(const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(1, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return -1;
        }
        data += written;
        size -= (size_t)written;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    char* end = NULL;
    const unsigned long long cap = strtoull(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0') {
        return 2;
    }
    static char buffer[65536];
    unsigned long long kept = 0;
    unsigned long long dropped = 0;
    int writable = 1;
    char last = '\n';
    for (;;) {
        ssize_t got = read(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        size_t take = 0;
        if (writable && kept < cap) {
            take = (size_t)got;
            if ((unsigned long long)take > cap - kept) {
                take = (size_t)(cap - kept);
            }
            if (WriteAll(buffer, take) != 0) {
                writable = 0; /* a full disk: what is left is dropped, never waited for */
                take = 0;
            } else {
                kept += take;
                last = buffer[take - 1];
            }
        }
        dropped += (unsigned long long)got - take;
    }
    if (dropped > 0 && writable) {
        char line[200];
        snprintf(line, sizeof line,
                 "%s--- 出力が %llu バイトを超えたため、残りの %llu バイトは記録していません ---\n",
                 last == '\n' ? "" : "\n", cap, dropped);
        (void)WriteAll(line, strlen(line));
    }
    return 0;
}
