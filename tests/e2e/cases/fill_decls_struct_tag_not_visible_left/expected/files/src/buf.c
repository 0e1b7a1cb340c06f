/*
 * Collects characters in a struct buf: fill appends at index n, flush writes the first n bytes to
 * stdout and then has reset empty the buffer.
 */
#include <stdio.h>
#include "buf.h"

void reset();		/* before struct buf: left */

struct buf {
    int n;
    char text[80];
};

static void fill(struct buf *this,int c);	/* after it: filled */

void
flush(struct buf *this)
{
    fwrite(this->text, 1, this->n, stdout);
    reset(this);
}

void
reset(struct buf *this)
{
    this->n = 0;
}

static void
fill(struct buf *this,int c)
{
    this->text[this->n++] = c;
}

int
size(struct buf *this)
{
    fill(this, 0);
    return this->n;
}
