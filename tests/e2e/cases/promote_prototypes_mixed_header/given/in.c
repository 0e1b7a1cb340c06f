/*
 * Old-style definitions with narrow parameters, which callers without a prototype pass promoted to
 * int or double.
 */
#include "objects.h"

char
lowc(c)
char c;
{
    return c >= 'A' && c <= 'Z' ? c + 'a' - 'A' : c;
}

int
cansee(x, y)
xchar x, y;
{
    return x == y;
}

void
xbuf_add(buf, ch)
struct xbuffer *buf;
char ch;
{
}

/* objects.h declares near with int, the promoted type of xchar. */
int
near(x, y)
register xchar x;
xchar y;
{
    return x - y < 2;
}

double
scale(f, n, on)
float f;
unsigned char n;
boolean on;
{
    return on ? f * n : f;
}

/* Each alternative follows its own prototype: far_off has none. */
#ifdef FAR
int
far_off(x, y)
#else
int
near_by(x, y)
#endif
xchar x, y;
{
    return x < y;
}
