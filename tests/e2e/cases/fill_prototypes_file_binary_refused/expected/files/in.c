/* f hands its int argument back unchanged, through an old-style header. */
int
f(a)
int a;
{
    return a;
}
