/* Old-style sum with a comment between its name list and parameter declarations. */
long
sum(v, n)  /* total */
long *v;
int n;
{
    return 0;
}
