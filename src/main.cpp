/*
 * Hands the command line to run_main, whose result becomes the exit status.
 */
#include "driver/driver.h"

int main(int argc, char** argv) { return zade::driver::run_main(argc, argv); }
