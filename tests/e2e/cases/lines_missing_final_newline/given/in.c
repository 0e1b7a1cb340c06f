/* Defines the globals a and b, separated by one blank line. */
int a;

int b;
