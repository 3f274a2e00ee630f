/*
 * Passes the command line unchanged to SubMain, whose result becomes the exit status.
 */
#include "app/SubMain.h"

int main(int argc, char** argv)
{
    return SubMain(argc, argv);
}
