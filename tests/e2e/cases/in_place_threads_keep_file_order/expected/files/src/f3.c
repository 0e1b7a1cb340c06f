/* Old-style header of bad3, followed by the declaration of its parameter. */
int
bad3(a)
int a;
