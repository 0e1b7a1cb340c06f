/* declared here, defined in src/util.c */
extern char *save_string();
extern void report();
extern int main();		/* two programs define it: left */
