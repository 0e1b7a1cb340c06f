/* f2 returns a pointer n characters past s, through a prototyped header. */
static char *
f2(char *s,int n)
{
    return s + n;
}
