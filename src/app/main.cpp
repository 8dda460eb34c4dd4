/*
 * The entry point passes the arguments straight to RunProgram and returns its exit code.
 */
#include "app/program.h"

int main(int argc, char** argv)
{
    return tamlo::RunProgram(argc, argv);
}
