/* f1 returns s + n, so n of 0 gives back s itself. */
static char *
f1(char *s,int n)
{
    return s + n;
}
