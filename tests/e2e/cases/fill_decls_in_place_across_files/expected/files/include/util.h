/* declared here, defined in src/util.c */
extern char *save_string(char *s,int len);
extern void report(char *msg);
extern int main();		/* two programs define it: left */
