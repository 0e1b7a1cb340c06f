/* No struct buf here: a list naming it would declare another one. */
extern void flush();
extern int size();
