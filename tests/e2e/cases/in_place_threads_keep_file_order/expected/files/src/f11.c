/* bad11 names a in its header and gives the type int below. */
int
bad11(a)
int a;
