/* g5 is prototyped already and returns its argument unchanged. */
int g5(int b)
{
    return b;
}
