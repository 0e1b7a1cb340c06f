/* g10 returns its argument and has external linkage, as it is not static. */
int g10(int b)
{
    return b;
}
