/* Old-style f12 returns s + n, with both types declared below the header. */
static char *
f12(s, n)
char *s;
int n;
{
    return s + n;
}
