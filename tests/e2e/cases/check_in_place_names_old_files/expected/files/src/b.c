/* g already has its parameter type in the header; its body is empty. */
int g(int b)
{
}
