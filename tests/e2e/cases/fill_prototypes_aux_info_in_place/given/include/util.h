/* save_string is defined in src/util.c: its list, not the one in protos.aux */
extern char *save_string();
extern unsigned sleep();		/* the library's */
extern int broken();		/* src/broken.c is left as it was */
