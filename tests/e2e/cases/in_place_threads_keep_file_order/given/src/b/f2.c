/* Old-style f2 takes s and n, each declared on its own line. */
static char *
f2(s, n)
char *s;
int n;
{
    return s + n;
}
