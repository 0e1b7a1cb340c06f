/* The word void says that g takes no arguments; empty parentheses would not. */
int g(void);
