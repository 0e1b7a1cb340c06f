/* g is prototyped on a single line and does nothing. */
int g(int b)
{
}
