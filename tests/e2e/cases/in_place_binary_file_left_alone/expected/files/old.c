/* f takes one int under a prototyped header; its body is empty. */
int
f(int a)
{
}
