/* g has a prototyped header, so no declaration stands before its brace. */
int g(int b)
{
}
