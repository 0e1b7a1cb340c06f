
/***  src/tool.c プロトタイプ宣言  ***/
static int helper(char *a,char *b);
int main(void);

/***  src/util.c プロトタイプ宣言  ***/
static int helper(int n);
char * save_string(char *s,int len);
void report(char *msg);
/* Listed under its own source, so it does not clash with main(void) above. */
int main(int argc,char **argv);
