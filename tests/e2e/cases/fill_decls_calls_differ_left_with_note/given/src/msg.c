/*
 * Old-style definitions: line_error writes its number prefix first, then leaves the text to msg,
 * which hands fprintf every one of its parameters.
 */
#include <stdio.h>
#include "msg.h"

void
line_error(line, fmt, arg)
int line;
char *fmt;
char *arg;
{
    fprintf(stderr, "%d: ", line);
    msg(fmt, arg);
}

/* VARARGS1 */
void
msg(fmt, arg1, arg2, arg3, arg4, arg5, arg6, arg7)
char *fmt;
int arg1, arg2, arg3, arg4, arg5, arg6, arg7;
{
    fprintf(stderr, fmt, arg1, arg2, arg3, arg4, arg5, arg6, arg7);
}

int
twice(n)
int n;
{
    return 2 * n;
}
