/*
 * line_error prints the line number to stderr, then msg passes its format and all seven ints on to
 * fprintf.
 */
#include <stdio.h>
#include "msg.h"

void
line_error(int line,char *fmt,char *arg)
{
    fprintf(stderr, "%d: ", line);
    msg(fmt, arg);
}

/* VARARGS1 */
void
msg(char *fmt,int arg1,int arg2,int arg3,int arg4,int arg5,int arg6,int arg7)
{
    fprintf(stderr, fmt, arg1, arg2, arg3, arg4, arg5, arg6, arg7);
}

int
twice(int n)
{
    return 2 * n;
}
