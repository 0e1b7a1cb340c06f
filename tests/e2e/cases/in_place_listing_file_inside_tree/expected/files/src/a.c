/* f has its int parameter typed in the header and does nothing. */
int
f(int a)
{
}
