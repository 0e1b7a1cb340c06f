/* f12 returns s moved on by n characters; static keeps it file-local. */
static char *
f12(char *s,int n)
{
    return s + n;
}
