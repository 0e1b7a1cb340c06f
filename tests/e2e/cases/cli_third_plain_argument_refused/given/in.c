/* counters */
static int count;
int total = 0;
