/* Old-style sum with two parameter declarations below its header; returns 0. */
long
sum(v, n)
long *v;
int n;
{
    return 0;
}
