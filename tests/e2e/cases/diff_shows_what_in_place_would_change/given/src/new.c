/* g returns its argument unchanged, under a prototyped header. */
int g(int b)
{
    return b;
}
