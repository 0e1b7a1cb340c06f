/* Old-style f1 returns s + n and is visible in its own file only. */
static char *
f1(s, n)
char *s;
int n;
{
    return s + n;
}
