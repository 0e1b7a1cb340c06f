
/***  calc.c プロトタイプ宣言  ***/
static int twice(int n);
int main(int argc,char *argv[]);
