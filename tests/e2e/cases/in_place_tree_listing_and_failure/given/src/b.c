/* g needs no declaration below its header, as b is typed inside it. */
int g(int b)
{
}
