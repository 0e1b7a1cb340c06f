/*
 * Old-style save_string moves the pointer on by len; no characters are copied.
 */
#include "../include/util.h"

char *
save_string(s, len)
char *s;
int len;
{
    return s + len;
}
