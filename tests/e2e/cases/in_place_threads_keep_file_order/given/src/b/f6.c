/* Old-style f6 returns s moved on by n, without copying characters. */
static char *
f6(s, n)
char *s;
int n;
{
    return s + n;
}
