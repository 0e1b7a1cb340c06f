/* Two int globals with a blank line between them; both start at zero. */
int a;

int b;
