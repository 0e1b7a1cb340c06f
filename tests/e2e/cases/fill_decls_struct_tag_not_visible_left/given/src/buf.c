#include <stdio.h>
#include "buf.h"

void reset();		/* before struct buf: left */

struct buf {
    int n;
    char text[80];
};

static void fill();	/* after it: filled */

void
flush(this)
struct buf *this;
{
    fwrite(this->text, 1, this->n, stdout);
    reset(this);
}

void
reset(this)
struct buf *this;
{
    this->n = 0;
}

static void
fill(this, c)
struct buf *this;
int c;
{
    this->text[this->n++] = c;
}

int
size(this)
struct buf *this;
{
    /* The zero byte is stored and counted too: with n at 3 before the call, size returns 4. */
    fill(this, 0);
    return this->n;
}
