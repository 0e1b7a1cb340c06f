/*
 * Small program in prototyped style. A table of operations holds the two static functions, main
 * closes what open returned, then passes a looked-up handler to run.
 */
#include <stddef.h>
#include <stdio.h>

/* Yields its argument unchanged, so API_DECL(int) gives run the return type int. */
#define API_DECL(t) t
#define ATTR_PRINTF(a, b) __attribute__((format(printf, a, b)))
#define ARRAY_LEN(a) (sizeof(a) / sizeof((a)[0]))

typedef int (*handler_t)(int, char **);

struct ops {
    int (*open)(const char *path, int flags);
    void (*close)(int fd);
};

static int do_open(const char *path, int flags);
static void do_close(int fd);
static void die(const char *fmt, ...) ATTR_PRINTF(1, 2) __attribute__((noreturn));
extern int (*lookup(const char *name))(int, char **);

static const struct ops file_ops = { do_open, do_close };
static size_t page_bits = sizeof(long) * 8;
static const char *names[] = { "open", "close" };
static handler_t table[ARRAY_LEN(names)];

API_DECL(int)
run(handler_t h, int argc, char **argv)
{
    /* Nothing fills table, so lookup returns NULL and main's call ends with -1. */
    return h != NULL ? h(argc, argv) : -1;
}

static int do_open(const char *path, int flags)
{
    (void)flags;
    return path[0] == '/' ? 3 : -1;
}

static void do_close(int fd)
{
    if (fd < 0)
        die("bad fd %d (%s)\n", fd, names[1]);
}

static void die(const char *fmt, ...)
{
    fputs(fmt, stderr);
    /* die is declared noreturn, so this loop must not end. */
    for (;;) {
    }
}

int (*lookup(const char *name))(int, char **)
{
    return name[0] ? table[0] : NULL;
}

int main(int argc, char **argv)
{
    file_ops.close(file_ops.open(argv[0], (int)page_bits));
    return run(lookup("open"), argc, argv);
}
