/* f takes one int through a prototyped header and does nothing. */
int f(int a)
{
}
